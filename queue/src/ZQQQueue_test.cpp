/*
 * Checks the parts of the table queue that need no queue tables: error texts and severities, the
 * translation of result codes, cached time text, the stored form of a message and option handling.
 * The first three are plain function or object calls. The rest run on a fixture that logs a
 * session on to a test server, and build the queue or section directly on that session without
 * calling init. Options set on a queue can reach past it, as the monitor options change the
 * transaction pool held by the session.
 */
#include "queue/src/ZQQQueue.h"

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "queue/qmon/src/ZQQMTransPool.h"
#include "queue/src/ZQQQueueErrors.h"
#include "queue/src/ZQQSectionOra.h"
#include "queue/src/ZQQTimeText.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "testsupport/SessionTestServer.h"

namespace {

TEST(ZQQQueueErrors, TextsAndSeverities) {
  struct Case {
    int number;
    const char* text;
    int severity;
  };
  // Zero and positive numbers read as no error, while negative numbers outside the table, such as
  // -67 or -100000, share one fallback text. The comparison is exact, so the double and trailing
  // blanks in some texts count.
  const Case cases[] = {
      {0, "NO ERROR DETECTED", 4},
      {5, "NO ERROR DETECTED", 4},
      {-29, "Queue is empty", 2},
      {-31, "Queue has been locked for getting messages", 2},
      {-49, "Null Input Message", 4},
      {-59, "ERROR  RESULTS FROM PROCESSING ", 4},
      {-63, "ERROR  INVALID GROUP COUNT DETECTED ", 4},
      {-65, "INVALID QUEUE ERROR NUMBER", 4},
      {-67, "INVALID QUEUE ERROR NUMBER", 4},
      {-100000, "INVALID QUEUE ERROR NUMBER", 4},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(zqqErrorText(c.number), c.text) << c.number;
    EXPECT_EQ(zqqErrorSeverity(c.number), c.severity) << c.number;
  }
}

TEST(ZQQSectionOra, TranslatesResultCodes) {
  // Pairs of result code and expected queue error. Codes without an entry of their own fall to
  // -35, and so does 0, so the translation cannot be used to tell success from failure.
  const int cases[][2] = {{1, -28},     {4, -29},     {7, -55}, {-1001, -7}, {-1004, -32}, {-1014, -36},
                          {-1020, -48}, {-1021, -67}, {8, -35}, {0, -35},    {-13, -35},   {-58, -35}};
  for (const auto& c : cases) EXPECT_EQ(resultToQueueError(c[0]), c[1]) << c[0];
}

// The kept text follows every change of the moment, back to an earlier one
// included, and a moment asked for again gives the same text.
TEST(ZQQTimeText, GivesTheTextOfTheMomentAskedFor) {
  auto at = [](int year, int month, int day, int hour, int minute, int second) {
    return ZQDateTime(ZQYear(year), ZQMonth(month), ZQDay(day), ZQHour(hour), ZQMinute(minute), ZQSecond(second));
  };
  // Most steps change a single field: the second, then the day, and later the minute, the hour and
  // the month. A cache that left one of these out of its comparison would return the previous
  // text.
  const ZQDateTime moments[] = {
      at(2026, 12, 15, 7, 16, 25), at(2026, 12, 15, 7, 16, 25), at(2026, 12, 15, 7, 16, 26),
      at(2026, 12, 16, 7, 16, 26), at(2026, 12, 15, 7, 16, 25), at(2027, 1, 1, 0, 0, 0),
      at(2027, 1, 1, 0, 1, 0),     at(2027, 1, 1, 1, 0, 0),     at(2027, 2, 1, 1, 0, 0),
  };
  // One object serves the whole loop, so each call meets the text kept from the call before.
  ZQQTimeText text;
  for (const ZQDateTime& when : moments) {
    ZQString expected;
    ASSERT_TRUE(when.asDisplayString(expected));
    const char* got = text.of(when);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, expected.data());
  }
}

class QueueOnSession : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so tests may use the session
  // unchecked.
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    session_.reset(OpenDbmsSession(server_.server().c_str(), SessionTestServer::kUser, server_.password().c_str(), "db",
                                   kDbmsOracle));
    ASSERT_TRUE(session_ && session_->ok());
  }

  // Declared before the session because members are destroyed in reverse order: the session goes
  // while its server still exists.
  SessionTestServer server_;
  std::unique_ptr<DbmsSession> session_;
};

TEST_F(QueueOnSession, CreateQueueRefusesWithoutNameOrSession) {
  EXPECT_EQ(CreateQueue("", session_.get(), kDbmsOracle, 0), nullptr);
  EXPECT_EQ(CreateQueue(nullptr, session_.get(), kDbmsOracle, 0), nullptr);
  EXPECT_EQ(CreateQueue("ORDERS", nullptr, kDbmsOracle, 0), nullptr);
}

// The two retired operations keep their places and do nothing.
TEST_F(QueueOnSession, SectionPlaceholdersAnswerZero) {
  ZQQSectionOra section(session_.get());
  ZQQSection& base = section;
  ZqmsgStruct msg;
  EXPECT_EQ(base.reservedPut("x", 1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(base.reservedGet(&msg, 0, 0, 0), 0);
  EXPECT_EQ(msg.length, 0);
}

TEST_F(QueueOnSession, StoresOptionsNulThenData) {
  ZQQQueue queue(session_.get(), "ORDERS");
  ASSERT_EQ(queue.messageStringSize(8), 1);
  const char data[] = {'x', '\0', 'y'};
  // One separating NUL plus three data bytes gives 4, with no options set. The NUL inside the data
  // is kept, hence the comparison by explicit length.
  EXPECT_EQ(queue.buildStoredMessage(data, 3), 4);
  EXPECT_EQ(std::string(queue.storedMessage(), 4), std::string("\0x\0y", 4));
  queue.setOpt("A", "1");
  queue.setOpt("B", "2");
  // Larger than the buffer: it grows to twice what is needed.
  EXPECT_EQ(queue.buildStoredMessage(data, 3), 12);
  // Each option takes name, \x01, value, \x02, so two make 8 bytes, and the NUL and data bring 12.
  // The literal is split because a hex escape swallows following hex digits: "\x011" would be one
  // character.
  EXPECT_EQ(std::string(queue.storedMessage(), 12), std::string("A\x01"
                                                                "1\x02"
                                                                "B\x01"
                                                                "2\x02\0x\0y",
                                                                12));
  EXPECT_EQ(queue.buildStoredMessage(nullptr, 3), 0);
  EXPECT_EQ(queue.buildStoredMessage(data, -1), 0);
}

TEST_F(QueueOnSession, OptionsTheQueueTreatsItself) {
  ZQQQueue queue(session_.get(), "ORDERS");
  EXPECT_EQ(queue.setOpt("ZQQ_NAME", "OTHER"), 1);
  EXPECT_EQ(queue.getOpt("ZQQ_NAME"), nullptr);  // ignored
  EXPECT_EQ(queue.setOpt("ZQQ_NAME", 5), 1);     // the integer form stores
  EXPECT_STREQ(queue.getOpt("ZQQ_NAME"), "5");
  queue.setOpt("ZQQ_SECTION", 0);
  queue.setOpt("CALLER", "x");
  queue.clrAll();
  // Three options were stored, so clrAll removes just one of them.
  EXPECT_EQ(queue.getOptionCount(), 2);
  EXPECT_EQ(queue.setOpt("CALLER", static_cast<const char*>(nullptr)), 0);

  ZQQMTransPool* pool = session_->transPool();
  ASSERT_NE(pool, nullptr);
  queue.setOpt("ZQQ_MONITOR", "ON");
  EXPECT_TRUE(pool->enabled());
  queue.setOpt("ZQQ_MONITOR", "on");  // only "ON" switches on
  EXPECT_FALSE(pool->enabled());
  int interval = pool->interval();
  // The pool does not take this value and keeps its interval, yet the option itself is stored as
  // given.
  queue.setOpt("ZQQ_MONITOR_INTERVAL", "100000");
  EXPECT_EQ(pool->interval(), interval);
  EXPECT_STREQ(queue.getOpt("ZQQ_MONITOR_INTERVAL"), "100000");
  queue.setOpt("ZQQ_MONITOR_INTERVAL", "7");
  EXPECT_EQ(pool->interval(), 7);
}

}  // namespace
