// A queue-manager session: the session implementation of DBMS type 6, so
// that the session handle, the exported database class and the transaction
// calls work on a queue manager as on a database. It connects to the queue
// manager that qinterop.cfg names (QinteropFile.h), whatever name or connect
// data the session was opened with; commit and rollback settle the
// connection's unit of work, in which every put and get of the session's
// queues runs. The native handle is the session's QLVConnection.
#ifndef ZQ_QUEUE_QLV_QLVSES_H_
#define ZQ_QUEUE_QLV_QLVSES_H_

#include <memory>
#include <string>

#include "sqlapi/DbmsSessionImpl.h"

class QLVConnection;

class QLVSes : public DbmsSessionImpl {
 public:
  // The DBMS name of the session's error records.
  static constexpr char kDbmsName[] = "QUELVIA";
  // The message of an error recorded while there is no connection.
  static constexpr char kNoManager[] = "Queue Manager is NULL.";

  // Reads the queue-manager name from qinterop.cfg and connects. The
  // session exists even when the connect failed: ok() then answers 0 and
  // the error list says why.
  QLVSes();
  ~QLVSes() override;

  // Without a connection, ok() records the missing manager and answers 0.
  int ok() const override;
  int connected() const override;
  // The name that the last "key:" line of the file gives (null key:
  // "QueueManager", null file: "qinterop.cfg") becomes the queue-manager
  // name; 1 when the file has such a line, else 0 with the name unchanged.
  int readConnectInfo(const char* key, const char* file) override;
  int readConnectInfo(const char* key);
  // -1: not supported.
  int setTCPNoDelay(int on) override;
  // A new connection with the kept name unless connected; 1 when connected.
  int connect() override;
  // Backs out the unit of work and closes the connection.
  void disconnect() override;
  int dbmsType() const override;
  void debug() const override;
  // Records the connection's last outcome (or the missing manager).
  void setError(const char* file, int line) override;

  // The connection's MQCMIT and MQBACK; 1 on success. A refused commit is
  // recorded, a refused back-out is not.
  int commit();
  int rollback();

  const std::string& queueManagerName() const { return queueManagerName_; }

 private:
  // Replaces the connection by a new one with the kept name.
  void openConnection();
  void closeConnection();
  // Records that there is no connection.
  void recordNoManager(int line);

  std::unique_ptr<QLVConnection> connection_;
  std::string queueManagerName_;
};

// The factories of the session dispatch for type 6: none of the arguments
// is used. Null only when memory runs out.
DbmsSessionImpl* OpenQLVSession(const char* server, const char* user, const char* passwd, const char* dbName);
DbmsSessionImpl* OpenQLVSessionByName(const char* sessionName);
DbmsSessionImpl* OpenQLVSessionByHandle(void* handle);

// The transactions of a type-6 session: 0 for a null implementation, else
// its commit or rollback.
int QLVCommitTransaction(DbmsSessionImpl* impl);
int QLVRollbackTransaction(DbmsSessionImpl* impl);

#endif  // ZQ_QUEUE_QLV_QLVSES_H_
