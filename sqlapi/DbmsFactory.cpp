/*
 * Creates DbmsSession objects and runs transactions on them, telling the session's queue-monitor
 * pool of each success. The session acts first and the pool hears of it afterwards; what is
 * returned is the session's result, whatever the pool answers. A non-null session may still lack
 * an implementation, for instance for a type the build does not serve, so callers test ok() before
 * they use it.
 */
#include "sqlapi/DbmsFactory.h"

#include <new>

#include "sqlapi/DbmsSession.h"
#include "sqlapi/QueueMonitorPool.h"
#include "tools/error/ZQPreconditionStop.h"

DbmsSession* OpenDbmsSessionByName(const char* name, int dbmsType) {
  if (name == nullptr || *name == '\0') return nullptr;
  return new (std::nothrow) DbmsSession(name, dbmsType);
}

DbmsSession* OpenDbmsSessionByHandle(void* handle, int dbmsType) {
  if (handle == nullptr) return nullptr;
  return new (std::nothrow) DbmsSession(handle, dbmsType);
}

DbmsSession* OpenDbmsSession(const char* serverName, const char* userID, const char* passwd, const char* dbName,
                             int dbmsType) {
  ZQ_PRECONDITION("OpenDbmsSession", serverName != 0 && userID != 0 && passwd != 0);
  return new (std::nothrow) DbmsSession(serverName, userID, passwd, dbName, dbmsType);
}

int BeginDbmsTransaction(DbmsSession* session, const char* name) {
  if (session == nullptr) return 0;
  int result = session->beginTransaction(name);
  // The pool may be null, as for queue-manager sessions; the transaction then counts all the same.
  if (result != 0 && session->monitorPool() != nullptr) session->monitorPool()->onBegin();
  return result;
}

int CommitDbmsTransaction(DbmsSession* session, const char* name) {
  if (session == nullptr) return 0;
  int result = session->commitTransaction(name);
  if (result != 0 && session->monitorPool() != nullptr) session->monitorPool()->onCommit();
  return result;
}

int RollbackDbmsTransaction(DbmsSession* session, const char* name) {
  if (session == nullptr) return 0;
  int result = session->rollbackTransaction(name);
  if (result != 0 && session->monitorPool() != nullptr) session->monitorPool()->onRollback();
  return result;
}
