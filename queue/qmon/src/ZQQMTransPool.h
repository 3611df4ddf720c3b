#ifndef ZQ_QUEUE_QMON_SRC_ZQQMTRANSPOOL_H_
#define ZQ_QUEUE_QMON_SRC_ZQQMTRANSPOOL_H_

#include "tools/templates/ZQLinkList.h"

// The queue monitor's pool of one database session. The session tells it of
// every unit of work that it begins, commits or rolls back successfully; the
// queues of the session register their groups with it so that their page
// counts can be sent to the monitor every few commits.
//
// The monitor runs only when ZQQ_MONITOR is "ON"; ZQQ_MONITOR_INTERVAL gives
// the number of commits between two sends (kDefaultInterval when unset).
class ZQQMTransPool {
 public:
  static constexpr int kDefaultInterval = 5;

  ZQQMTransPool();
  virtual ~ZQQMTransPool();

  ZQQMTransPool(const ZQQMTransPool&) = delete;
  ZQQMTransPool& operator=(const ZQQMTransPool&) = delete;

  // A unit of work begins: each registered group starts a fresh record.
  void onBegin();
  // Counts the commit; every interval-th commit sends the groups'
  // statistics and restarts the count. Returns 1.
  int onCommit();
  // Sends what more than one commit gathered since the last send, then
  // restarts the count and drops the groups' records of the current unit of
  // work. Returns 1.
  int onRollback();

  bool enabled() const { return enabled_; }
  int interval() const { return interval_; }
  int commitsSinceSend() const { return commits_; }

 private:
  // Sends the statistics of every registered group and restarts the count.
  void send();

  // The registered groups; the pool frees them. None register yet: the
  // queue's monitor groups join this list.
  ZQLinkList groups_;
  bool enabled_;
  int interval_;
  int commits_;
};

#endif  // ZQ_QUEUE_QMON_SRC_ZQQMTRANSPOOL_H_
