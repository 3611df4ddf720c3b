#ifndef ZQ_SQLAPI_DBMSSESSION_H_
#define ZQ_SQLAPI_DBMSSESSION_H_

#include <memory>

#include "tools/error/ZQDBError.h"
#include "tools/thread/ZQMutex.h"

class DbmsSessionImpl;
class QueueMonitorPool;
class ZQQMTransPool;

// The database session handle every database user works through. It owns
// the implementation chosen by the DBMS type code (none when the type is not
// built or the connect data were missing), an error record of its own for
// the time without implementation, and the queue monitor's pool of the
// session (the build's, QueueMonitorPool.h), which hears of every
// successful begin, commit and rollback.
//
// A constructor never fails as such: the caller tests ok() and reads the
// errors. The field order and the order of the virtual operations are shared
// by every library that works on the same session object: change neither.
class DbmsSession {
 public:
  // By session name, looked up in the session configuration file.
  DbmsSession(const char* sessionName, int dbmsType);
  // Around a native handle the caller keeps (for Oracle its logon data area).
  DbmsSession(void* nativeHandle, int dbmsType);
  // By connect data; all four texts must be non-empty.
  DbmsSession(const char* server, const char* userId, const char* passwd, const char* dbName, int dbmsType);
  virtual ~DbmsSession();

  DbmsSession(const DbmsSession&) = delete;
  DbmsSession& operator=(const DbmsSession&) = delete;

  // Without an implementation each of these gives the value in brackets.
  virtual void* handle();                                                         // [null]
  virtual ZQMutex* mutex();                                                       // [null]
  virtual int notOk();                                                            // [-1]
  virtual int ok();                                                               // [0]
  virtual int connected();                                                        // [0]
  [[nodiscard]] virtual int readConnectInfo(const char* name, const char* file);  // [0]
  // In the default file "sqlsvses.crypt".
  [[nodiscard]] virtual int readConnectInfo(const char* name);  // [0]
  virtual int setTCPNoDelay(int on);                            // [0]
  [[nodiscard]] virtual int connect();                          // [0]
  virtual void disconnect();
  virtual int dbmsType();  // [0]
  virtual void debug();
  // Records the DBMS's last error; without implementation the handle's own
  // error "0006".
  virtual void setError(const char* file, int line);

  // Records an error of the session layer in the implementation's list, or
  // without implementation as the handle's own error (replacing the last).
  void setError(const char* code, const char* message, const char* originator, const char* file, int line, int number);
  // Forgets every recorded error; each execution on the session starts so.
  void clearErrors();

  // 1 on success, else 0 (also without implementation). A begin or commit
  // that failed must be seen; a rollback is what a failure path does, where
  // its own failure changes nothing.
  [[nodiscard]] int beginTransaction(const char* name);
  [[nodiscard]] int commitTransaction(const char* name);
  int rollbackTransaction(const char* name);

  // The recorded errors: the implementation's list, or the handle's own
  // error while there is no implementation.
  int errorCount() const;
  const ZQDBError* errorAt(int i) const;
  int hasErrors() const;
  // The SQLSTATE text and the dump of error i (DbmsSessionImpl); without
  // implementation the handle's own error whatever i is, null when none.
  const char* errorText(int i) const;
  const char* errorDump(int i) const;

  DbmsSessionImpl* impl() const { return impl_.get(); }
  // Null for a queue-manager session or when it could not be made.
  QueueMonitorPool* monitorPool() const { return pool_.get(); }
  // The queue monitor's own pool; null also when the build has no monitor.
  ZQQMTransPool* transPool() const;

 private:
  // Records the handle's own error with this source file.
  void ownError(const char* code, const char* message, int line);

  std::unique_ptr<DbmsSessionImpl> impl_;
  std::unique_ptr<ZQDBError> ownError_;
  int hasOwnError_;
  std::unique_ptr<QueueMonitorPool> pool_;
};

#endif  // ZQ_SQLAPI_DBMSSESSION_H_
