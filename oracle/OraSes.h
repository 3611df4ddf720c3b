#ifndef ZQ_ORACLE_ORASES_H_
#define ZQ_ORACLE_ORASES_H_

#include <memory>

#include "oracle/OraLogon.h"
#include "sqlapi/DbmsSessionImpl.h"

// The Oracle session: logs on by session name (through the session
// configuration file), by server, user id and password, or around a logon
// data area the caller holds, and opens exactly one cursor, on which every
// statement, stored-function call, commit and rollback of the session runs
// one after another.
//
// ok() and connected() tell whether the session is logged on with its cursor
// open now: a successful connect() sets that, a failed one and disconnect()
// clear it.
class OraSes : public DbmsSessionImpl {
 public:
  // Around the caller's logon data area, which the session never logs off
  // nor frees; only the cursor is the session's.
  explicit OraSes(void* logonDataArea);
  // Server "null" means no server: nothing is tried. The database name is
  // not used by this DBMS.
  OraSes(const char* server, const char* userId, const char* passwd, const char* dbName);
  // By session name in the default session configuration file.
  explicit OraSes(const char* sessionName);
  ~OraSes() override;

  int ok() const override;
  int connected() const override;
  // Looks the session up (see tools/zqdb/sessionconfig.h) and keeps its
  // server, user id and password; 0 when the file or the line is missing or
  // the file is refused (that refusal is recorded as error "0007").
  int readConnectInfo(const char* name, const char* file) override;
  int setTCPNoDelay(int on) override;  // -1: not supported
  // Logs on with the kept connect data (logging off first when logged on)
  // and opens the cursor; 1 on success. A refused step records the error.
  int connect() override;
  // Closes the cursor and, unless the logon is the caller's, logs off.
  void disconnect() override;
  int dbmsType() const override;
  void debug() const override;
  // Records the last Oracle error: code, text and any parse error offset.
  void setError(const char* file, int line) override;

  // Transactions. Begin sends nothing: a transaction starts by itself.
  // Commit and rollback take only an empty name. A commit the server
  // refuses records the server's error, which also writes a log line.
  int beginTransaction(const char* name);
  int commitTransaction(const char* name);
  int rollbackTransaction(const char* name);

 private:
  // Makes the logon record with areas of its own and sets the native handle.
  void makeRecord(OciLogon* lda);
  // Runs COMMIT WORK or ROLLBACK WORK on the session's cursor; 1 on success.
  int runOnCursor(const char* statement);
  bool cursorOpen() const;
  bool loggedOn() const;
  void forgetConnectInfo();

  std::unique_ptr<char[]> server_;
  std::unique_ptr<char[]> userId_;
  std::unique_ptr<char[]> passwd_;
  std::unique_ptr<OraLogon> record_;
  int logonOk_;
};

#endif  // ZQ_ORACLE_ORASES_H_
