// What a build's session and statement dispatch calls for the DBMS types of
// the second back-end (1 and 2): sessions, transactions, statements and
// stored-procedure calls. Each returns null (or 0) when memory runs out;
// a session whose connect failed is returned all the same, not ok.
#ifndef ZQ_SQLSVR_SYBASEDISPATCH_H_
#define ZQ_SQLSVR_SYBASEDISPATCH_H_

class DbmsSessionImpl;
class SQLobjImpl;
class StoredProcImpl;

// By session name in the default session configuration file.
DbmsSessionImpl* OpenSybaseSessionByName(const char* sessionName);
// Around the caller's client-library connection.
DbmsSessionImpl* OpenSybaseSessionByHandle(void* connection);
DbmsSessionImpl* OpenSybaseSession(const char* server, const char* userId, const char* passwd, const char* dbName);

// The session's begin, commit and rollback; impl must be a session of this
// back-end (its dbmsType 1). 1 success, 0 failure.
int sybBeginTransaction(DbmsSessionImpl* impl, const char* name);
int sybCommitTransaction(DbmsSessionImpl* impl, const char* name);
int sybRollbackTransaction(DbmsSessionImpl* impl, const char* name);

SQLobjImpl* CreateSybaseSQLobj();
StoredProcImpl* CreateSybaseStoredProc(const char* name, int argCount);

#endif  // ZQ_SQLSVR_SYBASEDISPATCH_H_
