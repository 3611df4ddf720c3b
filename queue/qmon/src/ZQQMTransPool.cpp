#include "queue/qmon/src/ZQQMTransPool.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool monitorSwitchedOn() {
  const char* value = std::getenv("ZQQ_MONITOR");
  return value != nullptr && std::strcmp(value, "ON") == 0;
}

// The send interval from the environment. A value that is not a whole
// positive number within 32 bits would make the monitor send never or on
// every commit by accident, so it counts as unset.
int monitorInterval() {
  const char* value = std::getenv("ZQQ_MONITOR_INTERVAL");
  if (value == nullptr || *value == '\0') return ZQQMTransPool::kDefaultInterval;
  char* end = nullptr;
  errno = 0;
  long interval = std::strtol(value, &end, 10);
  if (errno != 0 || *end != '\0' || interval < 1 || interval > INT_MAX) {
    return ZQQMTransPool::kDefaultInterval;
  }
  return static_cast<int>(interval);
}

}  // namespace

ZQQMTransPool::ZQQMTransPool()
    : enabled_(monitorSwitchedOn()), interval_(monitorInterval()), commits_(0) {}

ZQQMTransPool::~ZQQMTransPool() = default;

void ZQQMTransPool::onBegin() {
  // Each group's record of the unit of work starts with the groups.
}

int ZQQMTransPool::onCommit() {
  if (!enabled_) return 1;
  ++commits_;
  if (commits_ >= interval_) send();
  return 1;
}

int ZQQMTransPool::onRollback() {
  if (!enabled_) return 1;
  if (commits_ > 1) send();
  commits_ = 0;
  return 1;
}

void ZQQMTransPool::send() {
  commits_ = 0;
}
