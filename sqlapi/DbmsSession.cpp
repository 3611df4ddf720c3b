/*
 * Forwards session operations to the implementation that the dispatch functions choose during
 * construction, and gives fixed answers when there is none. Only the constructors set impl_, so a
 * handle that starts without one stays so for its whole life. The error methods all branch on
 * impl_ in the same way, so errors are read from where they were recorded: the implementation's
 * list or the handle's single own record.
 */
#include "sqlapi/DbmsSession.h"

#include "sqlapi/DbmsDispatch.h"
#include "sqlapi/DbmsSessionImpl.h"
#include "sqlapi/QueueMonitorPool.h"
#include "sqlapi/SessionError.h"

namespace {

constexpr char kOriginator[] = "DbmsSession";
constexpr char kDefaultConfigFile[] = "sqlsvses.crypt";

constexpr char kUnknownType[] = "Unknown DbmsType in DbmsSession constructor";
constexpr char kNoName[] = "NULL or empty session name in DbmsSession constructor";
constexpr char kNoHandle[] = "User specified NULL handle in DbmsSession constructor";
constexpr char kNoConnectData[] = "NULL/empty server, user, passwd, or db string in DbmsSession constructor";
constexpr char kCannotSetError[] = "NULL pSes, cannot SetError";

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace

DbmsSession::DbmsSession(const char* sessionName, int dbmsType)
    : hasOwnError_(0), pool_(CreateQueueMonitorPool(dbmsType)) {
  if (isEmpty(sessionName)) {
    // impl_ is still null here, which is what makes setError store this in ownError_ rather than
    // in an implementation's list.
    ownError("0002", kNoName, __LINE__);
    return;
  }
  impl_.reset(InternalOpenDbmsSessionByName(sessionName, dbmsType));
  // Code "0001" covers every null from the dispatch, which for Oracle includes running out of
  // memory.
  if (impl_ == nullptr) ownError("0001", kUnknownType, __LINE__);
}

DbmsSession::DbmsSession(void* nativeHandle, int dbmsType) : hasOwnError_(0), pool_(CreateQueueMonitorPool(dbmsType)) {
  if (nativeHandle == nullptr) {
    ownError("0003", kNoHandle, __LINE__);
    return;
  }
  impl_.reset(InternalOpenDbmsSessionByHandle(nativeHandle, dbmsType));
  if (impl_ == nullptr) ownError("0001", kUnknownType, __LINE__);
}

DbmsSession::DbmsSession(const char* server, const char* userId, const char* passwd, const char* dbName, int dbmsType)
    : hasOwnError_(0), pool_(CreateQueueMonitorPool(dbmsType)) {
  // Stricter than the precondition in InternalOpenDbmsSession, which tests for null only: an empty
  // text, or a missing dbName, ends here as error "0005" and no implementation is tried.
  if (isEmpty(server) || isEmpty(userId) || isEmpty(passwd) || isEmpty(dbName)) {
    ownError("0005", kNoConnectData, __LINE__);
    return;
  }
  impl_.reset(InternalOpenDbmsSession(server, userId, passwd, dbName, dbmsType));
  if (impl_ == nullptr) ownError("0001", kUnknownType, __LINE__);
}

// Defined here because the header only forward-declares the types behind impl_ and pool_, and
// unique_ptr needs them complete to delete them. Members go in reverse order of declaration, so
// the pool is destroyed before the implementation.
DbmsSession::~DbmsSession() = default;

ZQQMTransPool* DbmsSession::transPool() const { return pool_ ? pool_->transPool() : nullptr; }

void DbmsSession::ownError(const char* code, const char* message, int line) {
  // The line comes from the calling constructor, so the record points at the check that failed and
  // not at this helper.
  setError(code, message, kOriginator, __FILE__, line, 0);
}

void* DbmsSession::handle() { return impl_ ? impl_->handle() : nullptr; }

ZQMutex* DbmsSession::mutex() { return impl_ ? impl_->mutex() : nullptr; }

// Non-zero, so that a handle without implementation counts as not ok here just as it does in ok().
int DbmsSession::notOk() { return impl_ ? impl_->notOk() : -1; }

int DbmsSession::ok() { return impl_ ? impl_->ok() : 0; }

int DbmsSession::connected() { return impl_ ? impl_->connected() : 0; }

int DbmsSession::readConnectInfo(const char* name, const char* file) {
  return impl_ ? impl_->readConnectInfo(name, file) : 0;
}

// Goes through the virtual two-argument form, so an override of that one also serves this call.
int DbmsSession::readConnectInfo(const char* name) { return readConnectInfo(name, kDefaultConfigFile); }

int DbmsSession::setTCPNoDelay(int on) { return impl_ ? impl_->setTCPNoDelay(on) : 0; }

int DbmsSession::connect() { return impl_ ? impl_->connect() : 0; }

void DbmsSession::disconnect() {
  if (impl_) impl_->disconnect();
}

int DbmsSession::dbmsType() { return impl_ ? impl_->dbmsType() : 0; }

void DbmsSession::debug() {
  if (impl_) impl_->debug();
}

void DbmsSession::setError(const char* file, int line) {
  if (impl_) {
    impl_->setError(file, line);
  } else {
    // Replaces the error the constructor left: after a failed open with "0001", this call leaves
    // only "0006".
    setError("0006", kCannotSetError, kOriginator, file, line, 0);
  }
}

void DbmsSession::setError(const char* code, const char* message, const char* originator, const char* file, int line,
                           int number) {
  if (impl_) {
    impl_->addError(code, message, originator, file, line, number);
    return;
  }
  ownError_ = makeSessionError(code, message, originator, file, line, number);
  // If no record could be made the flag is 0, so errorCount() never announces an error that
  // errorAt(0) cannot give.
  hasOwnError_ = ownError_ != nullptr ? 1 : 0;
}

void DbmsSession::clearErrors() {
  if (impl_) {
    impl_->clearErrors();
    return;
  }
  hasOwnError_ = 0;
  ownError_.reset();
}

// The dispatch function picks the code by the implementation's type and only borrows the pointer;
// impl_ keeps ownership.
int DbmsSession::beginTransaction(const char* name) { return impl_ ? InternalBeginTransaction(impl_.get(), name) : 0; }

int DbmsSession::commitTransaction(const char* name) {
  return impl_ ? InternalCommitTransaction(impl_.get(), name) : 0;
}

int DbmsSession::rollbackTransaction(const char* name) {
  return impl_ ? InternalRollbackTransaction(impl_.get(), name) : 0;
}

int DbmsSession::errorCount() const {
  if (impl_) return impl_->errorCount();
  return hasOwnError_;
}

const ZQDBError* DbmsSession::errorAt(int i) const {
  if (impl_) return impl_->errorAt(i);
  // The handle keeps ownership of the record, so the pointer is good only until the next setError
  // or clearErrors.
  return i == 0 && hasOwnError_ ? ownError_.get() : nullptr;
}

int DbmsSession::hasErrors() const {
  if (impl_) return impl_->hasErrors();
  return hasOwnError_;
}

const char* DbmsSession::errorText(int i) const {
  if (impl_) return impl_->errorText(i);
  return hasOwnError_ && ownError_ ? ownError_->sqlState().data() : nullptr;
}

const char* DbmsSession::errorDump(int i) const {
  if (impl_) return impl_->errorDump(i);
  // With one own error, errorDump(3) still gives its dump, whereas errorAt(3) gives null.
  return hasOwnError_ && ownError_ ? ownError_->dbErrorText().data() : nullptr;
}
