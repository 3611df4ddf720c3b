/*
 * Holds the one session pointer behind a handle and its copies, and carries out their operations
 * on it. The connect forms with arguments open a session through the factory functions and store
 * it with adopt(); the other operations use the stored session, or answer with missing() while
 * there is none.
 */
#include "interface/ZQDbmsImpl.h"

#include "interface/SessionTypes.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsSessionImpl.h"
#include "sqlapi/DbmsType.h"

int ZQDbmsImpl::typeOfKind(int kind) { return kind == kQueueKind ? kDbmsQueueManager : kSessionTypes.databaseType; }

std::unique_ptr<ApiErrorRecord> ZQDbmsImpl::generalRecord() {
  return ApiErrorRecord::make(-1, "General DB Error.  Use DB Handle to get specific DBMS Error.");
}

// The pointer is replaced before it is tested: a failed open leaves the handle with no session,
// even if it had one, and the earlier session is not closed here.
int ZQDbmsImpl::adopt(DbmsSession* session) {
  session_ = session;
  return session_ != nullptr ? 1 : missing();
}

int ZQDbmsImpl::beginXact() { return session_ ? BeginDbmsTransaction(session_, nullptr) : missing(); }
int ZQDbmsImpl::commitXact() { return session_ ? CommitDbmsTransaction(session_, nullptr) : missing(); }
int ZQDbmsImpl::rollbackXact() { return session_ ? RollbackDbmsTransaction(session_, nullptr) : missing(); }

// A session that was made but failed to log on stays adopted, so its errors can still be read and
// connect() can try again.
int ZQDbmsImpl::connect(const char* server, const char* user, const char* password, const char* database) {
  if (!adopt(OpenDbmsSession(server, user, password, database, kSessionTypes.databaseType))) return 0;
  return session_->connected();
}

int ZQDbmsImpl::connect(void* handle, int type) { return adopt(OpenDbmsSessionByHandle(handle, type)); }

int ZQDbmsImpl::connect(const char* sessionName, int kind) {
  return adopt(OpenDbmsSessionByName(sessionName, typeOfKind(kind)));
}

int ZQDbmsImpl::connect() { return session_ ? session_->connect() : missing(); }
int ZQDbmsImpl::connected() { return session_ ? session_->connected() : missing(); }
int ZQDbmsImpl::ok() { return session_ ? session_->ok() : missing(); }
int ZQDbmsImpl::setTCPNoDelay(int on) { return session_ ? session_->setTCPNoDelay(on) : missing(); }

int ZQDbmsImpl::notOk() { return session_ ? session_->notOk() : missing(); }

// With no session, type is left as the caller set it.
int ZQDbmsImpl::dbmsType(int& type) {
  if (!session_) return missing();
  type = session_->dbmsType();
  return 1;
}

int ZQDbmsImpl::handle(void*& handle) {
  if (!session_) return missing();
  handle = session_->handle();
  return 1;
}

void ZQDbmsImpl::debug() {
  if (session_) session_->debug();
}

// The pointer is kept, which is what lets connect() without arguments log on again.
void ZQDbmsImpl::disconnect() {
  if (session_) session_->disconnect();
}

// A session may have no implementation object; that case is recorded through check() as a failure
// with result 0.
int ZQDbmsImpl::lockMutex() {
  if (!session_) return missing();
  DbmsSessionImpl* impl = session_->impl();
  return impl ? impl->lockMutex() : check(0, 0, nullptr);
}

int ZQDbmsImpl::unlockMutex() {
  if (!session_) return missing();
  DbmsSessionImpl* impl = session_->impl();
  return impl ? impl->unlockMutex() : check(0, 0, nullptr);
}

int ZQDbmsImpl::setDbPacketSize(int /*size*/) { return missing(); }
