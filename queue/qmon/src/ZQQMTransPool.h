#ifndef ZQ_QUEUE_QMON_SRC_ZQQMTRANSPOOL_H_
#define ZQ_QUEUE_QMON_SRC_ZQQMTRANSPOOL_H_

#include "queue/qmon/src/ZQQMPagePosition.h"
#include "sqlapi/QueueMonitorPool.h"
#include "tools/templates/ZQLinkList.h"

class ZQQMTransAbs;
class ZQQMTransGroup;

// The queue monitor's pool of one database session. The session tells it of
// every unit of work that it begins, commits or rolls back successfully; the
// queues of the session register their sections with it, and the sections
// report every page they read or write. Every interval-th commit, and every
// rollback, sends what was counted to the local receiver of each section.
// Nothing runs in the background: all of it happens inside those calls.
//
// The monitor runs only when ZQQ_MONITOR is "ON" (or a queue switches it
// on); ZQQ_MONITOR_INTERVAL gives the number of commits between two sends
// (kDefaultInterval when unset). With an interval of 0 or above kMaxInterval
// in the environment the pool registers no section and so sends nothing.
class ZQQMTransPool : public QueueMonitorPool {
 public:
  static constexpr int kDefaultInterval = 5;
  static constexpr int kMaxInterval = 100000;

  ZQQMTransPool();
  ~ZQQMTransPool() override;

  // Registers a queue section whose statistics go to 127.0.0.1 and `port`.
  // 1 when registered, already known (kept as it was), given no port (a
  // negative one), while the monitor is off or when the pool keeps no groups
  // (an invalid interval in the environment); 0 when the group cannot be
  // made or its channel not opened.
  virtual int add(const char* queueName, int queueId, int sectionNum, int warningDepth, int port);
  // Drops the group of a queue section; 1 removed or monitor off, 0 unknown.
  virtual int remove(int queueId, int sectionNum);
  // One page read or written by a section. A failed page first sends what
  // was counted before it. 1, or 0 when the section has no group.
  virtual int recordGet(const ZQQMPagePosition& position, int resultCode);
  virtual int recordPut(const ZQQMPagePosition& position, int resultCode);
  // The group of a queue section, or null.
  virtual ZQQMTransGroup* findGroup(int queueId, int sectionNum) const;
  // Counts the commit; every interval-th commit sends the statistics that
  // have data (put, then get, group by group) and restarts the count.
  // Returns 1.
  int onCommit() override;
  // Sends everything counted since the last send marked as rollback; when
  // two or more commits were pending, it goes out first marked as commit.
  // Restarts the count. Returns 1.
  int onRollback() override;
  // A unit of work begins; the statistics keep nothing of it.
  void onBegin() override;
  // Both statistics of every group on standard output.
  virtual void printAll() const;
  // Deletes every group.
  virtual void clear();
  ZQQMTransPool* transPool() override { return this; }

  bool enabled() const { return enabled_; }
  // The queue options switch the monitor of the whole session.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  int interval() const { return interval_; }
  // Values outside 1 to kMaxInterval are ignored.
  void setInterval(int interval);
  int commitsSinceSend() const { return commits_; }
  int groupCount() const { return static_cast<int>(groups_.entries()); }

 private:
  // Runs `step` on every group in list order.
  template <typename Step>
  void forEachGroup(Step step) const;
  // recordGet and recordPut through the statistic `pick` chooses.
  template <typename Pick>
  int recordPage(const ZQQMPagePosition& position, int resultCode, Pick pick);

  // The registered groups; the pool owns them.
  ZQLinkList groups_;
  bool debug_;
  bool enabled_;
  int interval_;
  // False when the environment's interval was invalid: no group is ever kept.
  bool keepsGroups_;
  int commits_;
};

#endif  // ZQ_QUEUE_QMON_SRC_ZQQMTRANSPOOL_H_
