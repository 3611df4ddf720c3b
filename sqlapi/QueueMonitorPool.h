// What a database session tells the queue monitor of its units of work. A
// build that monitors its queues gives every session a ZQQMTransPool, which
// the session's table queues reach through transPool(); a build without the
// monitor gives an inert pool that accepts every call. Queue-manager
// sessions get no pool at all (CreateQueueMonitorPool).
#ifndef ZQ_SQLAPI_QUEUEMONITORPOOL_H_
#define ZQ_SQLAPI_QUEUEMONITORPOOL_H_

class ZQQMTransPool;

class QueueMonitorPool {
 public:
  QueueMonitorPool() = default;
  virtual ~QueueMonitorPool() = default;

  QueueMonitorPool(const QueueMonitorPool&) = delete;
  QueueMonitorPool& operator=(const QueueMonitorPool&) = delete;

  // The session's unit of work ended or began.
  virtual int onCommit() = 0;
  virtual int onRollback() = 0;
  virtual void onBegin() = 0;

  // The monitor's own pool, whose switches the table queue sets; null for
  // an inert pool.
  virtual ZQQMTransPool* transPool() = 0;
};

// The pool of this build for a new session of a DBMS type; null for a
// queue-manager session or when memory runs out. Each build defines it in a
// source file of its own.
QueueMonitorPool* CreateQueueMonitorPool(int dbmsType);

#endif  // ZQ_SQLAPI_QUEUEMONITORPOOL_H_
