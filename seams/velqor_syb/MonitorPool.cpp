// The second build has no queue monitor: its database sessions get a pool
// that accepts every call and counts nothing, queue-manager sessions none.
#include <new>

#include "queue/qmon/include/QueueMonitorPool.h"
#include "sqlapi/DbmsType.h"

namespace {

class NoQueueMonitorPool : public QueueMonitorPool {
 public:
  int add(const char*, int, int, int, int) override { return 1; }
  int remove(int, int) override { return 1; }
  int recordGet(const ZQQMPagePosition&, int) override { return 1; }
  int recordPut(const ZQQMPagePosition&, int) override { return 1; }
  ZQQMTransGroup* findGroup(int, int) const override { return nullptr; }
  int onCommit() override { return 1; }
  int onRollback() override { return 1; }
  void onBegin() override {}
  void printAll() const override {}
  void clear() override {}
  ZQQMTransPool* transPool() override { return nullptr; }
};

}  // namespace

QueueMonitorPool* CreateQueueMonitorPool(int dbmsType) {
  if (dbmsType == kDbmsQueueManager) return nullptr;
  return new (std::nothrow) NoQueueMonitorPool;
}
