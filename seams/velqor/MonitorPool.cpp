// The database build watches its table queues: every database session gets
// the queue monitor's pool.
#include <new>

#include "queue/qmon/src/ZQQMTransPool.h"
#include "sqlapi/DbmsType.h"
#include "sqlapi/QueueMonitorPool.h"

QueueMonitorPool* CreateQueueMonitorPool(int dbmsType) {
  if (dbmsType == kDbmsQueueManager) return nullptr;
  return new (std::nothrow) ZQQMTransPool;
}
