/*
 * Keeps the return value bookkeeping of an implementation as two pairs of value and flag: one for
 * what a stored function returned, one for what it is expected to return. Each set or clear
 * changes both halves of its pair, so they never disagree, and hands back the old value.
 */
#include "sqlobj/SQLobjImpl.h"

#include "sqlapi/DbmsSession.h"
#include "sqlobj/SQLobjOwner.h"

SQLobjImpl::SQLobjImpl(const char* name)
    : rowsProcessed_(-1),
      returnValue_(0),
      hasReturnValue_(0),
      expectedReturnValue_(0),
      checkReturnValue_(0),
      invalid_(name == nullptr ? 1 : 0) {
  if (name != nullptr) name_ = name;
  // Turns the check on with 0 as the expected value, replacing the flag's 0 from the initializer
  // list.
  setExpectedReturnValue(0);
}

SQLobjImpl::~SQLobjImpl() = default;

void SQLobjImpl::noOp() {}

void SQLobjImpl::reportToOwner(SQLobjOwner* owner, const char* code, const char* message, const char* dbmsName,
                               const char* file, int line, int number) {
  owner->setError(code, message, dbmsName, file, line, number);
}

void SQLobjImpl::reportToSession(DbmsSession* session, const char* code, const char* message, const char* dbmsName,
                                 const char* file, int line, int number) {
  session->setError(code, message, dbmsName, file, line, number);
}

int SQLobjImpl::clearReturnValue() {
  int previous = returnValue_;
  returnValue_ = 0;
  // The flag alone tells "nothing returned" from a returned 0.
  hasReturnValue_ = 0;
  return previous;
}

int SQLobjImpl::setReturnValue(int value) {
  int previous = returnValue_;
  returnValue_ = value;
  hasReturnValue_ = 1;
  return previous;
}

int SQLobjImpl::setExpectedReturnValue(int value) {
  int previous = expectedReturnValue_;
  expectedReturnValue_ = value;
  checkReturnValue_ = 1;
  return previous;
}

int SQLobjImpl::clearExpectedReturnValue() {
  int previous = expectedReturnValue_;
  expectedReturnValue_ = 0;
  checkReturnValue_ = 0;
  return previous;
}
