// What a database session tells the queue monitor, and what the queues of
// the session report to it. A build that monitors its queues gives every
// session a ZQQMTransPool; a build without the monitor gives an inert pool
// that accepts every call and counts nothing. Queue-manager sessions get no
// pool at all (CreateQueueMonitorPool).
#ifndef ZQ_QUEUE_QMON_INCLUDE_QUEUEMONITORPOOL_H_
#define ZQ_QUEUE_QMON_INCLUDE_QUEUEMONITORPOOL_H_

#include "queue/qmon/src/ZQQMPagePosition.h"

class ZQQMTransGroup;
class ZQQMTransPool;

class QueueMonitorPool {
 public:
  QueueMonitorPool() = default;
  virtual ~QueueMonitorPool() = default;

  QueueMonitorPool(const QueueMonitorPool&) = delete;
  QueueMonitorPool& operator=(const QueueMonitorPool&) = delete;

  // A queue section to watch, its statistics going to 127.0.0.1 and `port`.
  virtual int add(const char* queueName, int queueId, int sectionNum, int warningDepth, int port) = 0;
  virtual int remove(int queueId, int sectionNum) = 0;
  // One page read or written by a section.
  virtual int recordGet(const ZQQMPagePosition& position, int resultCode) = 0;
  virtual int recordPut(const ZQQMPagePosition& position, int resultCode) = 0;
  // The group of a queue section, or null.
  virtual ZQQMTransGroup* findGroup(int queueId, int sectionNum) const = 0;
  // The session's unit of work ended or began.
  virtual int onCommit() = 0;
  virtual int onRollback() = 0;
  virtual void onBegin() = 0;
  virtual void printAll() const = 0;
  virtual void clear() = 0;

  // The monitor's own pool, whose switches the table queue sets; null for
  // an inert pool.
  virtual ZQQMTransPool* transPool() = 0;
};

// The pool of this build for a new session of a DBMS type; null for a
// queue-manager session or when memory runs out. Each build defines it in a
// source file of its own.
QueueMonitorPool* CreateQueueMonitorPool(int dbmsType);

#endif  // ZQ_QUEUE_QMON_INCLUDE_QUEUEMONITORPOOL_H_
