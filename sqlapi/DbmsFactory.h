#ifndef ZQ_SQLAPI_DBMSFACTORY_H_
#define ZQ_SQLAPI_DBMSFACTORY_H_

class DbmsSession;

// Opening sessions and running their transactions: what the object
// library's database class calls. The caller owns each session it opens.

// Null for a null or empty name, or when memory runs out.
[[nodiscard]] DbmsSession* OpenDbmsSessionByName(const char* name, int dbmsType);
// Null for a null handle, or when memory runs out.
[[nodiscard]] DbmsSession* OpenDbmsSessionByHandle(void* handle, int dbmsType);
// A null server, user or password stops the process (a broken precondition);
// null only when memory runs out.
[[nodiscard]] DbmsSession* OpenDbmsSession(const char* serverName, const char* userID, const char* passwd,
                                           const char* dbName, int dbmsType);

// 0 for a null session; else the session's result. The session's
// queue-monitor pool hears only of a successful begin, commit or rollback.
[[nodiscard]] int BeginDbmsTransaction(DbmsSession* session, const char* name);
[[nodiscard]] int CommitDbmsTransaction(DbmsSession* session, const char* name);
int RollbackDbmsTransaction(DbmsSession* session, const char* name);

#endif  // ZQ_SQLAPI_DBMSFACTORY_H_
