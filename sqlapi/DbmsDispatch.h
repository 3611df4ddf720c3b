#ifndef ZQ_SQLAPI_DBMSDISPATCH_H_
#define ZQ_SQLAPI_DBMSDISPATCH_H_

class DbmsSessionImpl;

// The per-type dispatch behind the session handle: each function serves the
// DBMS types of the build and gives null or 0 for the others. Each build
// defines them in a source file of its own.

DbmsSessionImpl* InternalOpenDbmsSessionByName(const char* name, int dbmsType);
DbmsSessionImpl* InternalOpenDbmsSessionByHandle(void* handle, int dbmsType);
// A null server, user or password stops the process (a broken precondition).
DbmsSessionImpl* InternalOpenDbmsSession(const char* serverName, const char* userID, const char* passwd,
                                         const char* dbName, int dbmsType);

// The type is asked of the implementation; a null name counts as "".
int InternalBeginTransaction(DbmsSessionImpl* impl, const char* name);
int InternalCommitTransaction(DbmsSessionImpl* impl, const char* name);
int InternalRollbackTransaction(DbmsSessionImpl* impl, const char* name);

#endif  // ZQ_SQLAPI_DBMSDISPATCH_H_
