// The private half of ZQDbms: the session pointer (never owned) and the
// error record. Operations on a missing session fail with API code 1.
#ifndef ZQ_INTERFACE_ZQDBMSIMPL_H_
#define ZQ_INTERFACE_ZQDBMSIMPL_H_

#include "interface/ApiImpl.h"

class DbmsSession;

class ZQDbmsImpl : public ApiImpl {
 public:
  // The session kind that asks for a queue-manager session.
  static constexpr int kQueueKind = 2;

  ZQDbmsImpl() = default;
  explicit ZQDbmsImpl(DbmsSession* session) : session_(session) {}

  // The DBMS type that a session kind asks for.
  static int typeOfKind(int kind);

  int beginXact();
  int commitXact();
  int rollbackXact();
  int connect(const char* server, const char* user, const char* password, const char* database);
  int connect(void* handle, int type);
  int connect(const char* sessionName, int kind);
  int connect();
  int connected();
  int dbmsType(int& type);
  void debug();
  void disconnect();
  int handle(void*& handle);
  int lockMutex();
  int unlockMutex();
  int ok();
  int notOk();
  int setDbPacketSize(int size);
  int setTCPNoDelay(int on);

  DbmsSession* session() const { return session_; }

 protected:
  std::unique_ptr<ApiErrorRecord> generalRecord() override;

 private:
  // The session opened replaces the one held; 1 when there is one.
  int adopt(DbmsSession* session);

  DbmsSession* session_ = nullptr;  // not owned
};

#endif  // ZQ_INTERFACE_ZQDBMSIMPL_H_
