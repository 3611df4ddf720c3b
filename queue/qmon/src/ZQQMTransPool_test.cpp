/*
 * Checks the pool through its return values and through the datagrams that reach a local receiver:
 * settings from the environment, the commit count, registration, and what is sent on commit,
 * rollback and a failed page. The MonitorPool tests start from a switched-on pool with one
 * registered section. The tests that need environment variables set them before making a pool and
 * unset them at the end.
 */
#include "queue/qmon/src/ZQQMTransPool.h"

#include <stdlib.h>

#include <sstream>

#include "gtest/gtest.h"
#include "queue/qmon/src/ZQQMTestReceiver.h"
#include "queue/qmon/src/ZQQMTransGroup.h"

namespace {

// A null value removes the variable, which keeps "not set" apart from "set but empty" in the cases
// below.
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
  // Leading digits count, so "12abc" gives 12, while "abc", "-2" and "100001" end as 0. An empty
  // interval acts like an unset one and gives 5, and "on" in small letters leaves the monitor off.
  const Case cases[] = {
      {nullptr, nullptr, false, 5},   {"ON", nullptr, true, 5},       {"on", "3", false, 3},
      {"ON", "3", true, 3},           {"ON", "0", true, 0},           {"ON", "-2", true, 0},
      {"ON", "12abc", true, 12},      {"ON", "abc", true, 0},         {"ON", "", true, 5},
      {"ON", "99999999999", true, 0}, {"ON", "100000", true, 100000}, {"ON", "100001", true, 0},
  };
  for (const Case& c : cases) {
    setOrUnset("ZQQ_MONITOR", c.monitor);
    setOrUnset("ZQQ_MONITOR_INTERVAL", c.interval);
    // Made anew for each case, after the variables are set: the getters just return fields, so the
    // constructor has to find the environment ready.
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
  // One commit is pending here, so the rollback has a count to reset.
  pool.onCommit();
  EXPECT_EQ(pool.onRollback(), 1);
  EXPECT_EQ(pool.commitsSinceSend(), 0);

  unsetenv("ZQQ_MONITOR");
  ZQQMTransPool off;
  off.onCommit();
  EXPECT_EQ(off.commitsSinceSend(), 0);
  unsetenv("ZQQ_MONITOR_INTERVAL");
}

// Item positions of a statistic message.
enum Item { kName = 5, kQueueId = 6, kType = 7, kOffset = 10, kPages = 14, kReason = 15, kLastResult = 16 };

// Section 0, size 500 and wrap 2 are fixed; they come back as items of the expected messages.
ZQQMPagePosition at(int queueId, int offset) {
  ZQQMPagePosition position;
  position.queueId = queueId;
  position.sectionNum = 0;
  position.sectionSize = 500;
  position.offset = offset;
  position.wrap = 2;
  return position;
}

// A pool switched on with one registered section (queue 3, section 0) whose
// statistics go to the receiver.
class MonitorPool : public ::testing::Test {
 protected:
  // The pool must be on before add, which otherwise returns 1 without registering, and the
  // assertion would not notice. Interval 1 makes every commit send.
  void SetUp() override {
    pool.setEnabled(true);
    pool.setInterval(1);
    ASSERT_GT(receiver.port(), 2000);
    ASSERT_EQ(pool.add("ORDERS", 3, 0, 90, receiver.port()), 1);
  }

  // Declared before the pool, so it is destroyed after it and outlives the registered group.
  ZQQMTestReceiver receiver;
  ZQQMTransPool pool;
};

// An invalid interval in the environment leaves the pool without groups: it
// accepts registrations and commits but never sends.
TEST(ZQQMTransPool, InvalidIntervalSendsNothing) {
  setenv("ZQQ_MONITOR", "ON", 1);
  setenv("ZQQ_MONITOR_INTERVAL", "0", 1);
  ZQQMTestReceiver receiver;
  ZQQMTransPool pool;
  // A valid interval set later does not bring the groups back; the environment's value decided
  // that for the life of the pool.
  pool.setInterval(1);
  EXPECT_EQ(pool.add("ORDERS", 3, 0, 90, receiver.port()), 1);
  EXPECT_EQ(pool.groupCount(), 0);
  pool.recordPut(at(3, 1), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pool.onCommit(), 1);
  EXPECT_EQ(pool.onRollback(), 1);
  EXPECT_TRUE(receiver.quiet());
  unsetenv("ZQQ_MONITOR");
  unsetenv("ZQQ_MONITOR_INTERVAL");
}

TEST_F(MonitorPool, SendsTheStatisticAsItsSeventeenItems) {
  for (int i = 0; i < 4; ++i) pool.recordGet(at(3, 120 + i), 0);
  pool.onCommit();
  std::optional<std::string> text = receiver.datagram();
  ASSERT_TRUE(text);
  // The leading 17 is the number of items, and each text follows its length, as 6 before ORDERS.
  // Item positions count from 0 after that 17, so the 4 pages are item 14. The offset is that of
  // the last page, 123.
  const std::string expected =
      "[17,\"12\",\"ZQQMTransAbs\",\"7\",\"default\",\"6\",\"ORDERS\",\"3\",\"2\",\"0\",\"500\","
      "\"123\",\"2\",\"-1\",\"90\",\"4\",\"1\",\"0\"]";
  // The datagram ends with a NUL byte, which has to be appended explicitly to be part of the
  // comparison.
  EXPECT_EQ(*text, expected + std::string(1, '\0'));
  EXPECT_TRUE(receiver.quiet());  // the put statistic had nothing to send
}

TEST_F(MonitorPool, SendsAtEveryIntervalthCommitPutBeforeGet) {
  pool.setInterval(5);
  pool.recordGet(at(3, 1), 0);
  pool.recordPut(at(3, 2), 0);
  // Four commits stay below the interval of 5; the fifth sends the put first, although the get was
  // recorded first.
  for (int i = 0; i < 4; ++i) pool.onCommit();
  EXPECT_TRUE(receiver.quiet());
  pool.onCommit();
  auto put = receiver.items();
  auto get = receiver.items();
  ASSERT_TRUE(put && get);
  EXPECT_EQ((*put)[kType], "1");
  EXPECT_EQ((*get)[kType], "2");
  EXPECT_EQ((*put)[kReason], "1");
  EXPECT_EQ(pool.findGroup(3, 0)->put().hasData(), 0);  // counters restart
  EXPECT_EQ(pool.findGroup(3, 0)->put().pages(), 0);
}

TEST_F(MonitorPool, CountsEveryPageOfEveryPut) {
  for (int i = 0; i < 6; ++i) pool.recordPut(at(3, i), 0);  // two three-page messages
  pool.onCommit();
  auto put = receiver.items();
  ASSERT_TRUE(put);
  EXPECT_EQ((*put)[kPages], "6");
  EXPECT_EQ((*put)[kType], "1");
  EXPECT_EQ((*put)[kLastResult], "0");
}

TEST_F(MonitorPool, AFailedPageSendsWhatWasCountedBeforeIt) {
  pool.setInterval(5);
  pool.recordPut(at(3, 1), 0);
  pool.recordPut(at(3, 2), 0);
  // No commit happens in this test: the failed page itself makes the pool send the two good pages
  // counted before it.
  pool.recordPut(at(3, 2), 1);
  auto before = receiver.items();
  ASSERT_TRUE(before);
  EXPECT_EQ((*before)[kPages], "2");
  EXPECT_EQ((*before)[kReason], "1");
  // The failed page is not added to the page count, but its result is kept and marks the statistic
  // as having data for the next send.
  const ZQQMTransPut& put = pool.findGroup(3, 0)->put();
  EXPECT_EQ(put.pages(), 0);
  EXPECT_EQ(put.lastResult(), 1);
  EXPECT_EQ(put.hasData(), 1);
}

TEST_F(MonitorPool, RollbackSendsMarkedAsRollback) {
  pool.setInterval(5);
  pool.recordGet(at(3, 7), 0);
  pool.onCommit();
  // With a single commit pending there is one message, marked 2 for rollback, and it carries the
  // page already committed.
  pool.onRollback();
  auto one = receiver.items();
  ASSERT_TRUE(one);
  EXPECT_EQ((*one)[kReason], "2");
  EXPECT_EQ((*one)[kPages], "1");
  EXPECT_TRUE(receiver.quiet());

  // Three pending commits: the counts go out as committed, then a rollback
  // message with reset counters.
  pool.recordGet(at(3, 8), 0);
  // Three commits are below the interval of 5, so nothing has gone out before the rollback.
  for (int i = 0; i < 3; ++i) pool.onCommit();
  pool.onRollback();
  auto committed = receiver.items();
  auto rolledBack = receiver.items();
  ASSERT_TRUE(committed && rolledBack);
  EXPECT_EQ((*committed)[kReason], "1");
  EXPECT_EQ((*committed)[kPages], "1");
  EXPECT_EQ((*rolledBack)[kReason], "2");
  EXPECT_EQ((*rolledBack)[kPages], "0");
  EXPECT_EQ((*rolledBack)[kType], "0");
  EXPECT_EQ(pool.commitsSinceSend(), 0);
}

TEST_F(MonitorPool, RegistersEachSectionOnce) {
  // Adding a known section again succeeds but changes nothing, so the name stays ORDERS.
  EXPECT_EQ(pool.add("OTHER", 3, 0, 50, receiver.port()), 1);
  EXPECT_EQ(pool.groupCount(), 1);
  EXPECT_EQ(pool.findGroup(3, 0)->put().queueName(), "ORDERS");
  EXPECT_EQ(pool.add("NOPORT", 4, 0, 90, -1), 1);
  EXPECT_EQ(pool.findGroup(4, 0), nullptr);
  // A port the datagram socket refuses is not registered.
  EXPECT_EQ(pool.add("LOW", 5, 0, 90, 2000), 0);
  EXPECT_EQ(pool.groupCount(), 1);
  // A page of an unregistered section is not counted.
  EXPECT_EQ(pool.recordGet(at(9, 1), 0), 0);
  EXPECT_EQ(pool.remove(3, 0), 1);
  EXPECT_EQ(pool.remove(3, 0), 0);
}

TEST_F(MonitorPool, OffCountsAndSendsNothing) {
  pool.setEnabled(false);
  // The call still reports success, so only the statistic shows that nothing was counted.
  EXPECT_EQ(pool.recordGet(at(3, 1), 0), 1);
  EXPECT_EQ(pool.onCommit(), 1);
  EXPECT_EQ(pool.onRollback(), 1);
  EXPECT_EQ(pool.findGroup(3, 0)->get().hasData(), 0);
  EXPECT_TRUE(receiver.quiet());
}

TEST(ZQQMTransAbs, DebugFormReadsBack) {
  ZQQMTransGet written;
  written.init("Q1", 4, 1, 80);
  written.record(at(4, 9), 0);
  std::stringstream text;
  written.write(text);
  EXPECT_EQ(text.str(), "[default,Q1,4,2,1,500,9,2,-1,80,1,0,0]");
  // A put statistic can read what a get statistic wrote, as both share one text form.
  ZQQMTransPut read;
  EXPECT_EQ(read.read(text), 1);
  EXPECT_EQ(read.queueName(), "Q1");
  EXPECT_EQ(read.pages(), 1);
  // The semicolon stands where a comma is expected, so read returns 0 and leaves the stream
  // failed.
  std::stringstream broken("[default,Q1,4;2]");
  EXPECT_EQ(read.read(broken), 0);
  EXPECT_TRUE(broken.fail());
}

}  // namespace
