#include "queue/qmon/src/ZQQMTransPool.h"

#include <stdlib.h>

#include "gtest/gtest.h"

namespace {

void setOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

TEST(ZQQMTransPool, ReadsTheMonitorSettings) {
  struct Case {
    const char* monitor;
    const char* interval;
    bool enabled;
    int expectedInterval;
  };
  const Case cases[] = {
      {nullptr, nullptr, false, 5}, {"ON", nullptr, true, 5},  {"on", "3", false, 3},
      {"ON", "3", true, 3},         {"ON", "0", true, 5},      {"ON", "-2", true, 5},
      {"ON", "7x", true, 5},        {"ON", "99999999999", true, 5},
  };
  for (const Case& c : cases) {
    setOrUnset("ZQQ_MONITOR", c.monitor);
    setOrUnset("ZQQ_MONITOR_INTERVAL", c.interval);
    ZQQMTransPool pool;
    EXPECT_EQ(pool.enabled(), c.enabled) << c.monitor;
    EXPECT_EQ(pool.interval(), c.expectedInterval) << c.interval;
  }
  unsetenv("ZQQ_MONITOR");
  unsetenv("ZQQ_MONITOR_INTERVAL");
}

TEST(ZQQMTransPool, CountsCommitsUpToTheInterval) {
  setenv("ZQQ_MONITOR", "ON", 1);
  setenv("ZQQ_MONITOR_INTERVAL", "3", 1);
  ZQQMTransPool pool;
  pool.onBegin();
  EXPECT_EQ(pool.onCommit(), 1);
  EXPECT_EQ(pool.onCommit(), 1);
  EXPECT_EQ(pool.commitsSinceSend(), 2);
  pool.onCommit();  // the third sends and starts over
  EXPECT_EQ(pool.commitsSinceSend(), 0);
  pool.onCommit();
  EXPECT_EQ(pool.onRollback(), 1);
  EXPECT_EQ(pool.commitsSinceSend(), 0);

  unsetenv("ZQQ_MONITOR");
  ZQQMTransPool off;
  off.onCommit();
  EXPECT_EQ(off.commitsSinceSend(), 0);
  unsetenv("ZQQ_MONITOR_INTERVAL");
}

}  // namespace
