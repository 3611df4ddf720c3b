// The database build opens Oracle sessions (type 3) and has no
// implementation for any other type.
#include <new>

#include "oracle/OraSes.h"
#include "sqlapi/DbmsDispatch.h"
#include "sqlapi/DbmsType.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// The Oracle session behind an implementation of type kDbmsOracle.
OraSes* oracleSession(DbmsSessionImpl* impl) {
  // The type test has to come before the cast: static_cast checks nothing at run time, and using
  // another implementation as an OraSes would be undefined behaviour.
  if (impl == nullptr || impl->dbmsType() != kDbmsOracle) return nullptr;
  return static_cast<OraSes*>(impl);
}

const char* orEmpty(const char* name) { return name != nullptr ? name : ""; }

}  // namespace

DbmsSessionImpl* InternalOpenDbmsSessionByName(const char* name, int dbmsType) {
  if (dbmsType != kDbmsOracle || isEmpty(name)) return nullptr;
  // Null also when memory runs out, so the caller cannot tell that from a wrong type or an empty
  // name.
  return new (std::nothrow) OraSes(name);
}

DbmsSessionImpl* InternalOpenDbmsSessionByHandle(void* handle, int dbmsType) {
  if (dbmsType != kDbmsOracle || handle == nullptr) return nullptr;
  return new (std::nothrow) OraSes(handle);
}

DbmsSessionImpl* InternalOpenDbmsSession(const char* serverName, const char* userID, const char* passwd,
                                         const char* dbName, int dbmsType) {
  // Tested before the precondition, so another type gives null even with null connect data instead
  // of stopping the process.
  if (dbmsType != kDbmsOracle) return nullptr;
  // Tests for null only: empty texts pass, and dbName is not tested at all.
  ZQ_PRECONDITION("InternalOpenDbmsSession", serverName != 0 && userID != 0 && passwd != 0);
  return new (std::nothrow) OraSes(serverName, userID, passwd, dbName);
}

int InternalBeginTransaction(DbmsSessionImpl* impl, const char* name) {
  OraSes* session = oracleSession(impl);
  // The 0 for a null or non-Oracle implementation reads like a failed begin, so callers need no
  // separate case for it.
  return session != nullptr ? session->beginTransaction(orEmpty(name)) : 0;
}

int InternalCommitTransaction(DbmsSessionImpl* impl, const char* name) {
  OraSes* session = oracleSession(impl);
  return session != nullptr ? session->commitTransaction(orEmpty(name)) : 0;
}

int InternalRollbackTransaction(DbmsSessionImpl* impl, const char* name) {
  OraSes* session = oracleSession(impl);
  return session != nullptr ? session->rollbackTransaction(orEmpty(name)) : 0;
}
