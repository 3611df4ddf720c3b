/*
 * Keeps one error at a time, each record replacing the last; texts are copied, while the
 * originator points to a constant.
 */
#include "sqlobj/OraLastError.h"

#include <string>

#include "oracle/OraErrorText.h"

namespace {

constexpr char kDbmsOriginator[] = "ORACLE";
constexpr char kOwnOriginator[] = "SQLobj";

}  // namespace

OraLastError::OraLastError() : originator_(kDbmsOriginator), line_(0) {}

void OraLastError::recordDbms(OciLogon* logon, OciCursor* cursor, const char* file, int line) {
  OraErrorText error = oraLastErrorText(logon, cursor);
  recordOwn(std::to_string(error.code).c_str(), error.message, file, line);
  // Must follow recordOwn, which has just set the originator to the object's own.
  originator_ = kDbmsOriginator;
}

void OraLastError::recordOwn(const char* code, const std::string& message, const char* file, int line) {
  code_ = code;
  message_ = message;
  originator_ = kOwnOriginator;
  file_ = file;
  line_ = line;
}
