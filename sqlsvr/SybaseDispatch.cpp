/*
 * Creates the back-end's sessions, statements and stored-procedure calls behind their general base
 * types, and forwards transaction calls to the session's own methods. The caller owns what is
 * returned.
 */
#include "sqlsvr/SybaseDispatch.h"

#include <new>

#include "sqlsvr/SybaseSQLobj.h"
#include "sqlsvr/SybaseSession.h"
#include "sqlsvr/SybaseStoredProc.h"

namespace {

// The downcast is not checked at run time, which is why the caller must already know the DBMS
// type.
SybaseSession* sybaseSession(DbmsSessionImpl* impl) { return static_cast<SybaseSession*>(impl); }

}  // namespace

DbmsSessionImpl* OpenSybaseSessionByName(const char* sessionName) {
  // The null file name selects the constructor that looks the session up in a configuration file.
  return new (std::nothrow) SybaseSession(sessionName, nullptr);
}

DbmsSessionImpl* OpenSybaseSessionByHandle(void* connection) {
  return new (std::nothrow) SybaseSession(static_cast<CtConnection*>(connection));
}

DbmsSessionImpl* OpenSybaseSession(const char* server, const char* userId, const char* passwd, const char* dbName) {
  return new (std::nothrow) SybaseSession(server, userId, passwd, dbName);
}

int sybBeginTransaction(DbmsSessionImpl* impl, const char* name) { return sybaseSession(impl)->beginTransaction(name); }

int sybCommitTransaction(DbmsSessionImpl* impl, const char* name) {
  return sybaseSession(impl)->commitTransaction(name);
}

int sybRollbackTransaction(DbmsSessionImpl* impl, const char* name) {
  return sybaseSession(impl)->rollbackTransaction(name);
}

SQLobjImpl* CreateSybaseSQLobj() { return new (std::nothrow) SybaseSQLobj(); }

StoredProcImpl* CreateSybaseStoredProc(const char* name, int argCount) {
  return new (std::nothrow) SybaseStoredProc(name, argCount);
}
