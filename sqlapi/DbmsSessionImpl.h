#ifndef ZQ_SQLAPI_DBMSSESSIONIMPL_H_
#define ZQ_SQLAPI_DBMSSESSIONIMPL_H_

#include <memory>
#include <vector>

#include "tools/error/ZQDBError.h"
#include "tools/thread/ZQMutex.h"

// The DBMS-specific half of a database session, one subclass per DBMS type.
// It holds the native handle, the session's mutex and the list of errors
// recorded since the last clearErrors(). The field order and the order of
// the virtual operations are shared by every library that works on the same
// session object: change neither.
class DbmsSessionImpl {
 public:
  DbmsSessionImpl();
  virtual ~DbmsSessionImpl();

  DbmsSessionImpl(const DbmsSessionImpl&) = delete;
  DbmsSessionImpl& operator=(const DbmsSessionImpl&) = delete;

  // 1 when there is no native handle, else 0.
  virtual int notOk() const;
  virtual int ok() const = 0;
  virtual int connected() const = 0;
  // Looks the session name up in a session configuration file; non-zero
  // when found.
  virtual int readConnectInfo(const char* name, const char* file) = 0;
  virtual int setTCPNoDelay(int on) = 0;
  // Logs on again with the connect data kept; 1 on success.
  virtual int connect() = 0;
  virtual void disconnect() = 0;
  virtual int dbmsType() const = 0;
  // Writes the connect data to standard output, never the password.
  virtual void debug() const = 0;
  // Records the DBMS's last error for the source place given.
  virtual void setError(const char* file, int line) = 0;

  // The native handle, null until there is one.
  void* handle() const { return handle_; }
  ZQMutex* mutex() const { return mutex_.get(); }
  // 1 when the native handle was handed in by the caller, who keeps it.
  int externalHandle() const { return external_; }

  // 1 when the mutex is not usable; otherwise its result (0 is success).
  int lockMutex();
  int unlockMutex();

  // Deletes every recorded error.
  void clearErrors();
  // Builds a session error record (see makeSessionError), reports it and
  // appends it to the list.
  void addError(const char* code, const char* message, const char* originator, const char* file, int line, int number);

  int errorCount() const { return static_cast<int>(errors_.size()); }
  // 1 when at least one error is recorded, else 0.
  int hasErrors() const { return errors_.empty() ? 0 : 1; }
  // Error i in the order recorded; null outside the list.
  const ZQDBError* errorAt(int i) const;
  // The SQLSTATE text of error i; null outside the list.
  const char* errorText(int i) const;
  // Where error i was recorded and the database's text, as one text:
  // " ------ file: F  line: N ------\n" and the text. Null outside the
  // list. The text lives in one buffer of the process that the next call
  // replaces.
  const char* errorDump(int i) const;

 protected:
  // For a session that has no mutex: lockMutex and unlockMutex then
  // succeed without effect.
  struct WithoutMutex {};
  explicit DbmsSessionImpl(WithoutMutex);

  int external_;
  void* handle_;

 private:
  std::unique_ptr<ZQMutex> mutex_;
  std::vector<std::unique_ptr<ZQDBError>> errors_;
};

#endif  // ZQ_SQLAPI_DBMSSESSIONIMPL_H_
