/*
 * Drives ZQQueue through its public calls, first with no queue behind the handle and then on a
 * test server that holds the ORDERS queue. The server tests open their queues on the fixture's
 * session, put messages and get them back as data or as records. Much of the checking is about
 * which options getOpt reads: the last message's after a data get, otherwise the queue's own.
 * Failures are judged by the result, the out arguments and the error record.
 */
#include "interface/ZQQueue.h"

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "interface/InterfaceTestSupport.h"
#include "interface/ZQDbms.h"
#include "queue/src/ZqmsgStruct.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "testsupport/OrdersQueue.h"

namespace {

constexpr const char* kNoQueueText = "No vqueue created. Could not get error no.";

TEST(ZQQueueWithoutQueue, EveryOperationFailsWithTheNoQueueRecord) {
  ZQQueue queue;
  EXPECT_EQ(queue.queueName(), nullptr);
  EXPECT_EQ(queue.queueSection(), 0);
  // The start values are neither null nor 0, so the checks below prove that a failed data get
  // writes both out arguments.
  const char* data = "x";
  long length = 9;
  EXPECT_EQ(queue.get(data, length), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, 0);
  expectRecord(queue, 0, kNoQueueText);

  const char* value = nullptr;
  const char** tags = nullptr;
  int count = -1;
  ZqmsgStruct* msg = nullptr;
  char bytes[] = "abc";
  // Braced initialisers run left to right, so the record read after the loop is the one standing
  // after setOptionSet. Its text is split in two because a \x escape takes every hex digit that
  // follows: joined, \x011 would be one escape.
  const int results[] = {queue.ok(),
                         queue.clrOpt("A"),
                         queue.getOpt("A", value),
                         queue.getOptList(tags),
                         queue.getOptionCount(count),
                         queue.put(bytes, 3),
                         queue.put(msg),
                         queue.get(msg),
                         queue.setOpt("A", "1"),
                         queue.setOpt("A", 1),
                         queue.setOptionSet("A\x01"
                                            "1\x02")};
  for (int result : results) EXPECT_EQ(result, 0);
  // Unlike the data get, a refused getOptionCount leaves its out argument as it was.
  EXPECT_EQ(count, -1);
  expectRecord(queue, 0, kNoQueueText);
  queue.clrAll();
  queue.disconnect();
  EXPECT_EQ(ZQQueue::isValidSessionType(1), true);
  EXPECT_EQ(ZQQueue::isValidSessionType(3), false);
}

// The server is declared before the handle, so the handle is destroyed first. A failed ASSERT in
// SetUp skips the test body, but TearDown still runs.
class ZQQueueOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::makeOrdersQueue(server_));
    dbms_ = std::make_unique<ZQDbms>(server_.server().c_str(), zqqschema::QueueTestServer::kUser,
                                     server_.password().c_str(), "db");
    ASSERT_EQ(dbms_->ok(), 1);
  }
  void TearDown() override {
    // The handle is null when SetUp stopped before making it. The queues are locals of the test
    // bodies, so they are gone before their session is deleted here.
    if (dbms_) delete static_cast<DbmsSession*>(*dbms_);
  }

  DbmsSession* session() { return *dbms_; }

  zqqschema::QueueTestServer server_;
  std::unique_ptr<ZQDbms> dbms_;
};

TEST_F(ZQQueueOnServer, PutAndGetWithOptions) {
  ZQQueue queue(session(), "ORDERS", 0);
  ASSERT_EQ(queue.ok(), 1);
  EXPECT_STREQ(queue.queueName(), "ORDERS");
  EXPECT_EQ(queue.setOpt("APP", "billing"), 1);
  EXPECT_EQ(queue.setOpt("COUNT", 7), 1);
  const char* value = nullptr;
  // No message has been got yet, so this reads the queue's own options; the integer 7 comes back
  // as text.
  EXPECT_EQ(queue.getOpt("COUNT", value), 1);
  EXPECT_STREQ(value, "7");
  // Three letters, a null byte and three letters make 7 bytes. Without the length the string would
  // end at "one" and the test would not cover binary data.
  const std::string data("one\0two", 7);
  ASSERT_EQ(queue.put(const_cast<char*>(data.data()), static_cast<int>(data.size())), 1);
  EXPECT_EQ(queue.getErrorNo(), 0);
  EXPECT_EQ(dbms_->commitXact(), 1);

  const char* got = nullptr;
  long length = 0;
  ASSERT_EQ(queue.get(got, length), 1);
  EXPECT_EQ(std::string(got, length), data);
  // The options now read are the message's.
  EXPECT_EQ(queue.getOpt("APP", value), 1);
  EXPECT_STREQ(value, "billing");
  int count = 0;
  EXPECT_EQ(queue.getOptionCount(count), 1);
  const char** tags = nullptr;
  ASSERT_EQ(queue.getOptList(tags), 1);
  // The tag list carries no length: a null pointer ends it.
  int listed = 0;
  while (tags[listed] != nullptr) ++listed;
  EXPECT_EQ(listed, count);
  // A tag set on the queue is not among the message's ...
  EXPECT_EQ(queue.setOpt("LATER", "1"), 1);
  EXPECT_EQ(queue.getOpt("LATER", value), 0);
  EXPECT_EQ(value, nullptr);
  // ... until a put of data makes the queue's options readable again.
  ASSERT_EQ(queue.put(const_cast<char*>("z"), 1), 1);
  EXPECT_EQ(queue.getOpt("LATER", value), 1);
  EXPECT_STREQ(value, "1");
  EXPECT_EQ(queue.clrOpt("LATER"), 1);
  EXPECT_EQ(queue.getOpt("LATER", value), 0);
}

TEST_F(ZQQueueOnServer, GetFromAnEmptyQueueForgetsTheLastMessage) {
  ZQQueue queue(session(), "ORDERS", 1);
  EXPECT_EQ(queue.queueSection(), 1);
  queue.setOpt("MINE", "1");
  ASSERT_EQ(queue.put(const_cast<char*>("abc"), 3), 1);
  const char* data = nullptr;
  long length = 0;
  ASSERT_EQ(queue.get(data, length), 1);
  const char* value = nullptr;
  EXPECT_EQ(queue.getOpt("MINE", value), 1);
  // Empties the queue's own options, so a MINE still found after the failed get could come only
  // from the old message.
  queue.clrAll();

  EXPECT_EQ(queue.get(data, length), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, 0);
  expectRecord(queue, -29, "Queue is empty");
  // The queue's own options again: cleared above.
  EXPECT_EQ(queue.getOpt("MINE", value), 0);
}

TEST_F(ZQQueueOnServer, RecordFormsOfPutAndGet) {
  ZQQueue queue(session(), "ORDERS", 0);
  ZqmsgStruct record;
  char bytes[] = "hello";
  record.data = bytes;
  record.length = 5;
  record.options.setOpt("THEIRS", "2");
  ASSERT_EQ(queue.put(&record), 1);
  ZqmsgStruct* msg = nullptr;
  ASSERT_EQ(queue.get(msg), 1);
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(std::string(msg->data, msg->length), "hello");
  EXPECT_STREQ(msg->options.getOpt("THEIRS"), "2");
  // A record get leaves no last message: the queue's options are read.
  const char* value = nullptr;
  EXPECT_EQ(queue.getOpt("THEIRS", value), 0);
  EXPECT_EQ(queue.get(msg), 0);
  EXPECT_EQ(msg, nullptr);
  EXPECT_EQ(queue.getErrorNo(), -29);
}

TEST_F(ZQQueueOnServer, ConnectRefusalsAndReconnect) {
  struct Case {
    DbmsSession* session;
    const char* name;
  };
  ZQDbms notOk;
  const Case cases[] = {{nullptr, "ORDERS"}, {session(), ""}, {session(), nullptr}, {session(), "NO_SUCH_QUEUE"}};
  // A fresh handle for each refusal keeps an earlier case from affecting the next. The section
  // asked for, 3, is readable even though connect failed.
  for (const Case& c : cases) {
    ZQQueue queue;
    EXPECT_EQ(queue.connect(c.session, c.name, 3), 0) << (c.name ? c.name : "(null)");
    EXPECT_EQ(queue.ok(), 0);
    expectRecord(queue, 0, kNoQueueText);
    EXPECT_EQ(queue.queueSection(), 3);
  }

  ZQQueue queue(session(), "ORDERS", 0);
  ZQQueue shared(queue);
  EXPECT_EQ(shared.connect(session(), "ORDERS", 1), 1);
  EXPECT_EQ(queue.queueSection(), 1);
  queue.disconnect();
  queue.disconnect();
  EXPECT_EQ(shared.ok(), 0);
  // The failed call was made on the copy, yet its record is read through the first handle: copies
  // share the error record too. The name outlives the disconnect.
  expectRecord(queue, 0, kNoQueueText);
  EXPECT_STREQ(queue.queueName(), "ORDERS");
}

}  // namespace
