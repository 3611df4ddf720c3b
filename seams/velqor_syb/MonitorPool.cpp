// The second build has no queue monitor: its database sessions get a pool
// that accepts every begin, commit and rollback and counts nothing,
// queue-manager sessions none.
#include <new>

#include "sqlapi/DbmsType.h"
#include "sqlapi/QueueMonitorPool.h"

namespace {

class NoQueueMonitorPool : public QueueMonitorPool {
 public:
  int onCommit() override { return 1; }
  int onRollback() override { return 1; }
  void onBegin() override {}
  ZQQMTransPool* transPool() override { return nullptr; }
};

}  // namespace

QueueMonitorPool* CreateQueueMonitorPool(int dbmsType) {
  if (dbmsType == kDbmsQueueManager) return nullptr;
  return new (std::nothrow) NoQueueMonitorPool;
}
