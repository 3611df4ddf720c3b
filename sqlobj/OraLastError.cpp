#include "sqlobj/OraLastError.h"

#include <string>

namespace {

constexpr char kDbmsOriginator[] = "ORACLE";
constexpr char kOwnOriginator[] = "SQLobj";

}  // namespace

OraLastError::OraLastError() : originator_(kDbmsOriginator), line_(0) {}

void OraLastError::recordDbms(OciLogon* logon, OciCursor* cursor, const char* file, int line) {
  int code = logon != nullptr ? logon->returnCode : 0;
  if (code == 0 && cursor != nullptr) code = cursor->returnCode;
  char text[kOciErrorTextSize];
  text[0] = '\0';
  oerhms(logon, code, text, sizeof text);
  std::string message = text;
  if (cursor != nullptr && cursor->parseErrorOffset != 0) {
    message += "Parse error offset: " + std::to_string(cursor->parseErrorOffset);
  }
  recordOwn(std::to_string(code).c_str(), message, file, line);
  originator_ = kDbmsOriginator;
}

void OraLastError::recordOwn(const char* code, const std::string& message, const char* file, int line) {
  code_ = code;
  message_ = message;
  originator_ = kOwnOriginator;
  file_ = file;
  line_ = line;
}
