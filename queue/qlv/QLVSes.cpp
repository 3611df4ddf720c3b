/*
 * Keeps a session's connection to its queue manager and turns failures into entries of the
 * session's error list. The connection object is owned here, and handle_ is a plain pointer to it,
 * so both are set and cleared together when opening and closing. A null connection means
 * disconnected or out of memory; a connection object that exists may still have failed to connect.
 */
#include "queue/qlv/QLVSes.h"

#include <new>
#include <string>

#include "queue/qlv/QLVConnection.h"
#include "queue/qlv/QinteropFile.h"
#include "sqlapi/DbmsType.h"

namespace {

// Where the session reports a missing connection, in place of a file name.
constexpr char kNoManagerPlace[] = "manager is NULL in class QLVSes";
constexpr int kExtra = 1;

}  // namespace

QLVSes::QLVSes() : DbmsSessionImpl(WithoutMutex{}), queueManagerName_(qinterop::kDefaultQueueManager) {
  // The result can be ignored: without a matching line the default name set above stays.
  readConnectInfo(nullptr, nullptr);
  openConnection();
  if (connection_ == nullptr) {
    recordNoManager(__LINE__);
  } else if (!connection_->connected()) {
    setError(__FILE__, __LINE__);
  }
}

QLVSes::~QLVSes() { closeConnection(); }

void QLVSes::openConnection() {
  // The old connection is closed before the new one is made, so the session never holds two.
  closeConnection();
  connection_.reset(new (std::nothrow) QLVConnection(queueManagerName_.c_str()));
  handle_ = connection_.get();
}

void QLVSes::closeConnection() {
  // Cleared first, so the handle never points to a destroyed connection.
  handle_ = nullptr;
  connection_.reset();
}

void QLVSes::recordNoManager(int line) { addError("-1", kNoManager, kDbmsName, kNoManagerPlace, line, kExtra); }

int QLVSes::ok() const {
  if (connection_ == nullptr) {
    // The missing manager is recorded like every other failure of the
    // session, though asking is const for every other kind of session.
    const_cast<QLVSes*>(this)->recordNoManager(__LINE__);
    return 0;
  }
  return connection_->connected();
}

// Unlike ok(), this records nothing when there is no connection.
int QLVSes::connected() const { return connection_ != nullptr && connection_->isConnected() ? 1 : 0; }

int QLVSes::readConnectInfo(const char* key, const char* file) {
  std::string name;
  if (!qinterop::readKeyValue(file != nullptr ? file : qinterop::kFileName,
                              key != nullptr ? key : qinterop::kQueueManagerKey, &name)) {
    return 0;
  }
  queueManagerName_ = name;
  return 1;
}

int QLVSes::readConnectInfo(const char* key) { return readConnectInfo(key, qinterop::kFileName); }

int QLVSes::setTCPNoDelay(int /*on*/) { return -1; }

int QLVSes::connect() {
  // A working connection is kept, and its unit of work with it.
  if (!connected()) openConnection();
  return connected();
}

void QLVSes::disconnect() { closeConnection(); }

int QLVSes::dbmsType() const { return kDbmsQueueManager; }

void QLVSes::debug() const {}

void QLVSes::setError(const char* file, int line) {
  if (connection_ == nullptr) {
    recordNoManager(line);
    return;
  }
  // Reports the connection's latest outcome, so call it before anything else is done on the
  // connection.
  addError(std::to_string(connection_->reasonCode()).c_str(), connection_->reasonText(), kDbmsName, file, line, kExtra);
}

int QLVSes::commit() {
  if (connection_ == nullptr) {
    recordNoManager(__LINE__);
    return 0;
  }
  if (connection_->commit()) return 1;
  setError(__FILE__, __LINE__);
  return 0;
}

int QLVSes::rollback() {
  if (connection_ == nullptr) {
    recordNoManager(__LINE__);
    return 0;
  }
  return connection_->backout();
}

DbmsSessionImpl* OpenQLVSession(const char*, const char*, const char*, const char*) {
  return new (std::nothrow) QLVSes;
}

DbmsSessionImpl* OpenQLVSessionByName(const char*) { return new (std::nothrow) QLVSes; }

DbmsSessionImpl* OpenQLVSessionByHandle(void*) { return new (std::nothrow) QLVSes; }

// The cast is unchecked: impl must really be a QLVSes.
int QLVCommitTransaction(DbmsSessionImpl* impl) { return impl != nullptr ? static_cast<QLVSes*>(impl)->commit() : 0; }

int QLVRollbackTransaction(DbmsSessionImpl* impl) {
  return impl != nullptr ? static_cast<QLVSes*>(impl)->rollback() : 0;
}
