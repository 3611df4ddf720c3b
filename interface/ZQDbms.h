// ZQDbms: the application's handle on one database session.
//
// It opens the session (by session name and kind, by connect data, or
// around a native handle the application keeps) or adopts one the
// application made, and forwards transactions, status queries, the mutex
// and the debug dump to it. The formatter, rule and queue handles are built
// on the session this handle converts to.
//
// Who owns the session: a session that a connect with arguments (or a
// constructor with connect data, a native handle included) opens is never
// deleted by the handle, and the library exports nothing that deletes it: it
// lives until the process ends. Open each session once and keep its handle
// for the process; log off and on again with disconnect() and connect(),
// which reuse the session. A further connect with arguments opens another
// session and leaves the first one open. A session adopted through the
// DbmsSession* form, and a native handle, stay the application's.
//
// Every int operation passes its result through RV. A failure leaves the
// general record {-1, "General DB Error.  Use DB Handle to get specific DBMS
// Error."}; the database's own errors are read from the session. Copies
// share one implementation object, error record included.
//
// The text that getError and getErrorMsg hand out belongs to that error
// record: it lives until the next int operation on this handle or on a copy
// of it (ok() and connected() included), which replaces the record. Copy it
// before making another call.
#ifndef ZQ_INTERFACE_ZQDBMS_H_
#define ZQ_INTERFACE_ZQDBMS_H_

#include "ZQExport.h"

class DbmsSession;
class ZQDbmsImpl;

class ZQ_EXPORT ZQDbms {
 public:
  ZQDbms();
  // Opens the session named sessionName in the session configuration file.
  // kind 2 asks for a queue-manager session; every other kind for the
  // build's database type.
  ZQDbms(const char* sessionName, int kind);
  // Adopts the session (not owned).
  explicit ZQDbms(DbmsSession* session);
  // Opens a session on server (a server name or file, "null" for the
  // default) as user with password. database: the database the session
  // works in; the second build's database sessions switch to it (it must be
  // one the server accepts), the first build's ignore it, its server file
  // being the one database.
  ZQDbms(const char* server, const char* user, const char* password, const char* database);
  // Wraps a native session handle of the given database type (not owned).
  ZQDbms(void* handle, int type);
  ZQDbms(const ZQDbms& other);
  ZQDbms& operator=(const ZQDbms& other);

  virtual ~ZQDbms();
  [[nodiscard]] virtual int beginXact();
  [[nodiscard]] virtual int commitXact();
  // The result is whether the new session logged on.
  [[nodiscard]] virtual int connect(const char* server, const char* user, const char* password, const char* database);
  // 1 when a session object was made around the handle.
  [[nodiscard]] virtual int connect(void* handle, int type);
  // 1 when a session object was made, whether or not it logged on.
  [[nodiscard]] virtual int connect(const char* sessionName, int kind);
  // Logs on again with the connect data the session kept.
  [[nodiscard]] virtual int connect();
  virtual int connected();
  [[nodiscard]] virtual int dbmsType(int& type);
  virtual void debug();
  // Logs off; the session stays and can log on again.
  virtual void disconnect();
  virtual int getError(long& code, const char*& text);
  virtual long getErrorNo();
  virtual int getErrorMsg(const char*& text);
  [[nodiscard]] virtual int handle(void*& handle);
  [[nodiscard]] virtual int handle(void*& handle) const;
  [[nodiscard]] virtual int lockMutex();
  virtual int ok();
  // Not through RV: the session's notOk.
  virtual int operator!();
  virtual int rollbackXact();
  // Not supported: always 0.
  virtual int setDbPacketSize(int size);
  virtual int setTCPNoDelay(int on);
  virtual int unlockMutex();

  // Null before a connect.
  operator DbmsSession*();

  static bool isVandb(short type);

 protected:
  // Every int result passes here; a derived class sees them all.
  virtual int RV(int result, int apiCode, const char* text);

 private:
  ZQDbmsImpl* impl_;
};

#endif  // ZQ_INTERFACE_ZQDBMS_H_
