/*
 * Calls a stored function by building an anonymous block, parsing it, binding the return value and
 * the outputs, and executing it on the session's cursor. The arguments write themselves into the
 * block and bind themselves, so this code only sets the order. The block is built anew for each
 * execution, because input values are part of its text.
 */
#include "sqlobj/OraStoredProc.h"

#include <memory>
#include <string>
#include <vector>

#include "sqlapi/DbmsSession.h"

namespace {

constexpr char kReturnPlaceholder[] = ":SPRetValue";

}  // namespace

OraStoredProc::OraStoredProc(const char* name, int argCount) : StoredProcImpl(name) {
  if (argCount >= 1) {
    std::vector<std::unique_ptr<SpArg>> created;
    for (int i = 0; i < argCount; ++i) created.push_back(std::make_unique<OraSpArg>());
    args().attach(std::move(created));
  }
  setReturnValue(0);
}

std::string OraStoredProc::blockText() const {
  std::string block = "begin ";
  block += kReturnPlaceholder;
  block += " := ";
  block += name() != nullptr ? name() : "";
  block += "(";
  for (int i = 0; i < argCount(); ++i) {
    if (i > 0) block += ",";
    arg(i)->appendToBlock(block);
  }
  block += "); end;";
  return block;
}

// Only the address of `returned` is bound, so the variable must live until oexec has filled it.
bool OraStoredProc::bindAll(DbmsSession* session, OraLogon* logon, int* returned) {
  bool bound = obndrv(logon->cursor, kReturnPlaceholder, -1, returned, sizeof *returned, kExtInteger, -1, nullptr,
                      nullptr, -1, -1) == 0;
  for (int i = 0; bound && i < argCount(); ++i) {
    if (arg(i)->isOutput()) bound = arg(i)->bind(logon->cursor) == 0;
  }
  if (!bound) session->setError(__FILE__, __LINE__);
  return bound;
}

int OraStoredProc::execute(DbmsSession* session) {
  setRowsProcessed(-1);
  clearReturnValue();
  if (session == nullptr) return kSQLobjNullSession;
  auto* logon = static_cast<OraLogon*>(session->handle());
  if (logon == nullptr) return kSQLobjNotLoggedOn;
  session->clearErrors();
  // This check comes before the block is built, so an incomplete call never reaches the DBMS.
  if (refuseUnwritableCall(session)) return kSQLobjEmptyStatement;
  std::string block = blockText();
  if (oparse(logon->cursor, block.c_str(), -1, 0, 2) != 0) {
    session->setError(__FILE__, __LINE__);
    return kSQLobjDbmsError;
  }
  int returned = 0;
  if (!bindAll(session, logon, &returned)) return kSQLobjDbmsError;
  int status = 0;
  if (oexec(logon->cursor) == 0) {
    setReturnValue(returned);
    // A mismatch changes only the status; the return value stays set for the caller to read.
    if (checksReturnValue() && expectedReturnValue() != returned) status = kSQLobjUnexpectedReturn;
  } else {
    session->setError(__FILE__, __LINE__);
    status = kSQLobjDbmsError;
  }
  // Runs after a refused call as well, so the outputs' sizes and null marks are updated either
  // way.
  for (int i = 0; i < argCount(); ++i) {
    if (arg(i)->isOutput()) arg(i)->copyBack();
  }
  return status;
}
