// The second build opens queue-manager sessions (type 6) and its database
// sessions (types 1 and 2, which give one kind of session); types 3 to 5
// have no implementation here. A queue-manager session begins its unit of
// work with its first put or get, so beginning a transaction on it does
// nothing.
#include "queue/qlv/QLVSes.h"
#include "sqlapi/DbmsDispatch.h"
#include "sqlapi/DbmsType.h"
#include "sqlsvr/SybaseDispatch.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

int typeOf(DbmsSessionImpl* impl) { return impl != nullptr ? impl->dbmsType() : 0; }

bool isDatabase(int dbmsType) { return dbmsType == kDbmsSybase || dbmsType == kDbmsSybase2; }

}  // namespace

DbmsSessionImpl* InternalOpenDbmsSessionByName(const char* name, int dbmsType) {
  if (isEmpty(name)) return nullptr;
  if (isDatabase(dbmsType)) return OpenSybaseSessionByName(name);
  return dbmsType == kDbmsQueueManager ? OpenQLVSessionByName(name) : nullptr;
}

DbmsSessionImpl* InternalOpenDbmsSessionByHandle(void* handle, int dbmsType) {
  if (handle == nullptr) return nullptr;
  if (isDatabase(dbmsType)) return OpenSybaseSessionByHandle(handle);
  return dbmsType == kDbmsQueueManager ? OpenQLVSessionByHandle(handle) : nullptr;
}

DbmsSessionImpl* InternalOpenDbmsSession(const char* serverName, const char* userID, const char* passwd,
                                         const char* dbName, int dbmsType) {
  ZQ_PRECONDITION("InternalOpenDbmsSession", serverName != 0 && userID != 0 && passwd != 0);
  if (isDatabase(dbmsType)) return OpenSybaseSession(serverName, userID, passwd, dbName);
  return dbmsType == kDbmsQueueManager ? OpenQLVSession(serverName, userID, passwd, dbName) : nullptr;
}

int InternalBeginTransaction(DbmsSessionImpl* impl, const char* name) {
  if (isDatabase(typeOf(impl))) return sybBeginTransaction(impl, name);
  return typeOf(impl) == kDbmsQueueManager ? 1 : 0;
}

int InternalCommitTransaction(DbmsSessionImpl* impl, const char* name) {
  if (isDatabase(typeOf(impl))) return sybCommitTransaction(impl, name);
  return typeOf(impl) == kDbmsQueueManager ? QLVCommitTransaction(impl) : 0;
}

int InternalRollbackTransaction(DbmsSessionImpl* impl, const char* name) {
  if (isDatabase(typeOf(impl))) return sybRollbackTransaction(impl, name);
  return typeOf(impl) == kDbmsQueueManager ? QLVRollbackTransaction(impl) : 0;
}
