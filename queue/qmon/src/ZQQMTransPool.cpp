/*
 * Keeps a session's watched queue sections and decides when their page counts are sent. add
 * creates one group per section, recordGet and recordPut look the group up and update one of its
 * statistics, onCommit sends after a set number of commits, and onRollback sends at once. The pool
 * owns the groups, which its list holds as untyped items. While monitoring is off, recording,
 * commit and rollback return 1 and do nothing.
 */
#include "queue/qmon/src/ZQQMTransPool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "queue/qmon/src/ZQQMTransGroup.h"
#include "tools/error/ZQOutOfMemory.h"
#include "tools/misc/ZQCmdLine.h"
#include "tools/templates/ZQLinkNode.h"

namespace {

bool monitorSwitchedOn() {
  // The comparison is exact: "on" or "1" leaves the monitor off.
  const char* value = std::getenv("ZQQ_MONITOR");
  return value != nullptr && std::strcmp(value, "ON") == 0;
}

bool validInterval(long interval) { return interval >= 1 && interval <= ZQQMTransPool::kMaxInterval; }

// The send interval from the environment: the decimal number its text
// begins with ("12abc" counts 12, "abc" 0); unset or empty gives the default.
// A value of 0 or beyond kMaxInterval (a negative one too) gives 0: such a
// pool keeps no groups and sends nothing.
int monitorInterval() {
  const char* value = std::getenv("ZQQ_MONITOR_INTERVAL");
  if (value == nullptr || *value == '\0') return ZQQMTransPool::kDefaultInterval;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise make a good value count as invalid.
  errno = 0;
  long interval = std::strtol(value, nullptr, 10);
  if (errno != 0 || !validInterval(interval)) return 0;
  return static_cast<int>(interval);
}

}  // namespace

// keepsGroups_ is computed from interval_, so interval_ must be declared before it in the class.
ZQQMTransPool::ZQQMTransPool()
    : debug_(ZQCmdLine::instance().isPresent("-ipcDebug") != 0),
      enabled_(monitorSwitchedOn()),
      interval_(monitorInterval()),
      keepsGroups_(interval_ != 0),
      commits_(0) {}

ZQQMTransPool::~ZQQMTransPool() { clear(); }

// An interval out of range is ignored and the current one stays. keepsGroups_ is not updated, so a
// pool that started with interval 0 still registers nothing afterwards.
void ZQQMTransPool::setInterval(int interval) {
  if (validInterval(interval)) interval_ = interval;
}

// The next node is read after the step has run, so a step must not remove its group from the list.
template <typename Step>
void ZQQMTransPool::forEachGroup(Step step) const {
  for (ZQLinkNode* node = groups_.head(); node != nullptr; node = node->next) {
    step(*static_cast<ZQQMTransGroup*>(node->item));
  }
}

ZQQMTransGroup* ZQQMTransPool::findGroup(int queueId, int sectionNum) const {
  for (ZQLinkNode* node = groups_.head(); node != nullptr; node = node->next) {
    auto* group = static_cast<ZQQMTransGroup*>(node->item);
    if (group->isFor(queueId, sectionNum)) return group;
  }
  return nullptr;
}

int ZQQMTransPool::add(const char* queueName, int queueId, int sectionNum, int warningDepth, int port) {
  if (!enabled_ || !keepsGroups_) return 1;
  // A section already registered keeps its group, counts and port. That and a negative port both
  // report success without adding anything.
  if (findGroup(queueId, sectionNum) != nullptr || port < 0) return 1;
  auto* group = new (std::nothrow) ZQQMTransGroup;
  if (group == nullptr) {
    ZQOutOfMemory("ZQQMTransPool::add new ZQQMTransGroup", "out of memory").report();
    return 0;
  }
  // The append runs only after a successful init, so on either failure the group is not in the
  // list and can be deleted here.
  if (group->init(queueName, queueId, sectionNum, warningDepth, port) == 0 || groups_.append(group) == 0) {
    delete group;
    return 0;
  }
  return 1;
}

int ZQQMTransPool::remove(int queueId, int sectionNum) {
  if (!enabled_) return 1;
  ZQQMTransGroup* group = findGroup(queueId, sectionNum);
  if (group == nullptr) return 0;
  // Unlinked before the delete so that the list never holds a freed group. Counts not yet sent are
  // lost with it.
  groups_.remove(group);
  delete group;
  return 1;
}

// pick chooses the get or put statistic, so both kinds share the lookup and failure handling. An
// unregistered section gives 0.
template <typename Pick>
int ZQQMTransPool::recordPage(const ZQQMPagePosition& position, int resultCode, Pick pick) {
  if (!enabled_) return 1;
  ZQQMTransGroup* group = findGroup(position.queueId, position.sectionNum);
  if (group == nullptr) return 0;
  ZQQMTransAbs& statistic = pick(*group);
  // What was counted before a failure goes out before the failure is kept.
  if (resultCode != 0 && statistic.hasData()) statistic.flushCommit(group->channel());
  // After 5 good pages and then a failure, the send above reports 5 pages with result 0, and this
  // call starts a new record with 0 pages and the failure code. If that send failed, the 5 pages
  // stay and go out with the failure.
  statistic.record(position, resultCode);
  if (debug_) printAll();
  return 1;
}

int ZQQMTransPool::recordGet(const ZQQMPagePosition& position, int resultCode) {
  return recordPage(position, resultCode, [](ZQQMTransGroup& g) -> ZQQMTransAbs& { return g.get(); });
}

int ZQQMTransPool::recordPut(const ZQQMPagePosition& position, int resultCode) {
  return recordPage(position, resultCode, [](ZQQMTransGroup& g) -> ZQQMTransAbs& { return g.put(); });
}

void ZQQMTransPool::onBegin() {
  if (!enabled_) return;
  forEachGroup([](ZQQMTransGroup& group) {
    if (group.put().hasData()) group.put().onBegin();
    if (group.get().hasData()) group.get().onBegin();
  });
}

int ZQQMTransPool::onCommit() {
  if (!enabled_) return 1;
  // Commits are counted for the whole session, not per section. With an interval of 3, the first
  // two only raise the counter and the third resets it and sends.
  if (++commits_ < interval_) return 1;
  commits_ = 0;
  forEachGroup([](ZQQMTransGroup& group) {
    // Send failures are not reported to the caller; the statistic keeps its data and is tried
    // again at the next commit that is due.
    if (group.put().hasData()) group.put().flushCommit(group.channel());
    if (group.get().hasData()) group.get().flushCommit(group.channel());
  });
  return 1;
}

int ZQQMTransPool::onRollback() {
  if (!enabled_) return 1;
  if (commits_ > 1) {
    // The committed counts go out as such; the rollback message follows.
    forEachGroup([](ZQQMTransGroup& group) {
      for (ZQQMTransAbs* statistic :
           {static_cast<ZQQMTransAbs*>(&group.put()), static_cast<ZQQMTransAbs*>(&group.get())}) {
        if (!statistic->hasData()) continue;
        statistic->flushCommit(group.channel());
        // A successful flushCommit resets the statistic and clears this flag. Setting it again
        // keeps the loop below from skipping the statistic, whose rollback message then carries 0
        // pages.
        statistic->setHasData(1);
      }
    });
  }
  commits_ = 0;
  forEachGroup([](ZQQMTransGroup& group) {
    // flushRollback resets even when the send fails, so no counts from the rolled-back work reach
    // a later commit message.
    if (group.put().hasData()) group.put().flushRollback(group.channel());
    if (group.get().hasData()) group.get().flushRollback(group.channel());
  });
  return 1;
}

void ZQQMTransPool::printAll() const {
  if (!enabled_) return;
  forEachGroup([](ZQQMTransGroup& group) {
    group.get().print();
    group.put().print();
  });
}

// Deletes the groups without a final send; their destructors close the channels.
void ZQQMTransPool::clear() {
  while (groups_.entries() > 0) delete static_cast<ZQQMTransGroup*>(groups_.removeFirst());
}
