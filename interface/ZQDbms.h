// ZQDbms: the application's handle on one database session.
//
// It opens the session (by session name and kind, by connect data, or
// around a native handle the application keeps) or adopts one the
// application made, and forwards transactions, status queries, the mutex
// and the debug dump to it. The session is never deleted by the handle, also
// not one its connect opened: the application deletes it when every object
// built on it is gone. The formatter, rule and queue handles are built on
// the session this handle converts to.
//
// Every int operation passes its result through RV. A failure leaves the
// general record {-1, "General DB Error.  Use DB Handle to get specific DBMS
// Error."}; the database's own errors are read from the session. Copies
// share one implementation object, error record included.
#ifndef ZQ_INTERFACE_ZQDBMS_H_
#define ZQ_INTERFACE_ZQDBMS_H_

#include "ZQExport.h"

class DbmsSession;
class ZQDbmsImpl;

class ZQ_EXPORT ZQDbms {
 public:
  ZQDbms();
  // kind 2 asks for a queue-manager session; every other kind for the
  // build's database type.
  ZQDbms(const char* sessionName, int kind);
  // Adopts the session (not owned).
  explicit ZQDbms(DbmsSession* session);
  ZQDbms(const char* server, const char* user, const char* password, const char* database);
  ZQDbms(void* handle, int type);
  ZQDbms(const ZQDbms& other);
  ZQDbms& operator=(const ZQDbms& other);

  virtual ~ZQDbms();
  virtual int beginXact();
  virtual int commitXact();
  // The result is whether the new session logged on.
  virtual int connect(const char* server, const char* user, const char* password, const char* database);
  // 1 when a session object was made around the handle.
  virtual int connect(void* handle, int type);
  // 1 when a session object was made, whether or not it logged on.
  virtual int connect(const char* sessionName, int kind);
  // Logs on again with the connect data the session kept.
  virtual int connect();
  virtual int connected();
  virtual int dbmsType(int& type);
  virtual void debug();
  // Logs off; the session stays and can log on again.
  virtual void disconnect();
  virtual int getError(long& code, const char*& text);
  virtual long getErrorNo();
  virtual int getErrorMsg(const char*& text);
  virtual int handle(void*& handle);
  virtual int handle(void*& handle) const;
  virtual int lockMutex();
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
