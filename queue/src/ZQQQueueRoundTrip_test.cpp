// The table queue over the queue schema: messages put and got through the
// page blocks, errors, positions and growth.
#include <memory>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "queue/src/ZQQQueue.h"
#include "queue/src/ZQQSection.h"
#include "queue/src/ZQQSectionOra.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "testsupport/OrdersQueue.h"
#include "tools/datetime/ZQDateTime.h"
#include "tools/transport/ZQAddress.h"
#include "tools/transport/ZQTestSupport.h"

namespace {

class TableQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::makeOrdersQueue(server_));
    session_.reset(OpenDbmsSession(server_.server().c_str(), zqqschema::QueueTestServer::kUser,
                                   server_.password().c_str(), "db", kDbmsOracle));
    ASSERT_TRUE(session_ && session_->ok());
  }

  std::unique_ptr<VQueue> open(int section = 0) {
    return std::unique_ptr<VQueue>(CreateQueue("ORDERS", session_.get(), kDbmsOracle, section));
  }

  zqqschema::QueueTestServer server_;
  std::unique_ptr<DbmsSession> session_;
};

TEST_F(TableQueue, PutAndGetAMultiPageMessageWithItsOptions) {
  std::unique_ptr<VQueue> queue = open();
  ASSERT_NE(queue, nullptr);
  std::string data(5000, 'a');
  data[1] = '\0';  // only the first NUL of the stored form separates
  data[4999] = 'z';
  queue->setOpt("APP", "billing");
  queue->setOpt("ZQQ_ARCHIVE_NO_INFO", "1");
  ASSERT_EQ(queue->put(data.data(), static_cast<int>(data.size())), 1) << queue->errorText();
  EXPECT_EQ(queue->errorNumber(), 0);
  EXPECT_GT(queue->depth(), 0);

  ZqmsgStruct* msg = queue->get();
  ASSERT_NE(msg, nullptr) << queue->errorText();
  ASSERT_EQ(msg->length, 5000);
  EXPECT_EQ(std::string(msg->data, 5000), data);
  EXPECT_STREQ(msg->options.getOpt("APP"), "billing");
  EXPECT_STREQ(msg->options.getOpt("ZQQ_NAME"), "ORDERS");
  EXPECT_EQ(msg->options.getOpt("ZQQ_ARCHIVE_PUT_INFO"), nullptr);
  // A get's page calls tell neither the slot nor the wrap count: a put's
  // wrap count must not show through.
  EXPECT_EQ(msg->slot, -1);
  EXPECT_EQ(msg->wrapCount, -1);

  EXPECT_EQ(queue->get(), nullptr);
  EXPECT_EQ(queue->errorNumber(), -29);
  EXPECT_STREQ(queue->errorText(), "Queue is empty");
  EXPECT_EQ(queue->depth(), 0);
  int total = 0;
  EXPECT_EQ(queue->freeSlots(&total), 10);
  EXPECT_EQ(total, 10);
}

// Every page call sends and receives its own page, and the queue follows
// its session when that logs on again.
TEST_F(TableQueue, PagesTravelWholeAcrossMessagesAndALogOnAgain) {
  std::unique_ptr<VQueue> queue = open();
  ASSERT_NE(queue, nullptr);
  auto message = [](int length, char first) {
    std::string data(static_cast<size_t>(length), ' ');
    for (int i = 0; i < length; ++i) data[static_cast<size_t>(i)] = static_cast<char>(first + i % 23);
    return data;
  };
  auto put = [&](const std::string& data) {
    ASSERT_EQ(queue->put(const_cast<char*>(data.data()), static_cast<int>(data.size())), 1) << queue->errorText();
  };
  const std::string messages[] = {message(3 * ZQQSection::kPageSize + 7, 'a'), message(5, 'A'),
                                  message(ZQQSection::kPageSize, '0')};
  for (const std::string& data : messages) put(data);
  for (const std::string& data : messages) {
    ZqmsgStruct* msg = queue->get();
    ASSERT_NE(msg, nullptr) << queue->errorText();
    EXPECT_EQ(std::string(msg->data, static_cast<size_t>(msg->length)), data);
  }
  ASSERT_EQ(session_->commitTransaction(nullptr), 1);

  session_->disconnect();
  ASSERT_EQ(session_->connect(), 1);
  put(messages[0]);
  ZqmsgStruct* msg = queue->get();
  ASSERT_NE(msg, nullptr) << queue->errorText();
  EXPECT_EQ(std::string(msg->data, static_cast<size_t>(msg->length)), messages[0]);
}

TEST_F(TableQueue, BalancedPutKeepsTheQueueOptions) {
  std::unique_ptr<VQueue> queue = open();
  ASSERT_NE(queue, nullptr);
  queue->setOpt("MINE", "1");
  ZqmsgStruct record;
  char bytes[] = "hello";
  record.data = bytes;
  record.length = 5;
  record.options.setOpt("THEIRS", "2");
  ASSERT_EQ(queue->put(&record), 1) << queue->errorText();
  EXPECT_STREQ(queue->getOpt("MINE"), "1");
  EXPECT_EQ(queue->getOpt("THEIRS"), nullptr);
  ZqmsgStruct* msg = queue->get();
  ASSERT_NE(msg, nullptr) << queue->errorText();
  EXPECT_EQ(std::string(msg->data, msg->length), "hello");
  EXPECT_STREQ(msg->options.getOpt("THEIRS"), "2");
  EXPECT_EQ(msg->options.getOpt("MINE"), nullptr);
  EXPECT_NE(msg->options.getOpt("ZQQ_ARCHIVE_PUT_INFO"), nullptr);
  EXPECT_EQ(queue->put(static_cast<ZqmsgStruct*>(nullptr)), 0);
  EXPECT_EQ(queue->errorNumber(), -52);
}

// The display text of the clock now (local time or UTC).
std::string displayNow(int local) {
  ZQDateTime now;
  ZQString text;
  EXPECT_TRUE(now.setNow(local) && now.asDisplayString(text));
  return text.data();
}

// Each message carries the time stamp of its put and, in its options, where
// and when it was put: "host|pid|queue|section|wrap|offset|time", the time
// in UTC or, once asked for, local time.
TEST_F(TableQueue, EachPutStampsWhereAndWhenItWasPut) {
  std::unique_ptr<VQueue> queue = open();
  ASSERT_NE(queue, nullptr);
  ZQAddress address;
  address.init();
  const std::string origin =
      std::string(address.hostName().data()) + "|" + std::to_string(address.pid()) + "|ORDERS|0|";
  const struct {
    int local;
    const char* position;  // wrap and offset
  } puts[] = {{0, "0|1"}, {0, "0|2"}, {1, "0|3"}, {0, "0|4"}};
  for (const auto& put : puts) {
    queue->setOpt("ZQQ_ARCHIVE_LOCAL_TIME", put.local != 0 ? "1" : "0");
    char byte = 'x';
    std::string before = displayNow(put.local);
    std::string utcBefore = displayNow(0);
    ASSERT_EQ(queue->put(&byte, 1), 1) << queue->errorText();
    std::string after = displayNow(put.local);
    std::string utcAfter = displayNow(0);
    ZqmsgStruct* msg = queue->get();
    ASSERT_NE(msg, nullptr) << queue->errorText();
    const char* info = msg->options.getOpt("ZQQ_ARCHIVE_PUT_INFO");
    ASSERT_NE(info, nullptr);
    std::string head = origin + put.position + "|";
    EXPECT_TRUE(info == head + before || info == head + after) << info;
    EXPECT_TRUE(msg->dateTime == utcBefore || msg->dateTime == utcAfter) << msg->dateTime;
  }
}

TEST_F(TableQueue, RefusesBadPutsAndSections) {
  std::unique_ptr<VQueue> queue = open();
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->put(nullptr, 3), 0);
  EXPECT_EQ(queue->errorNumber(), -49);
  queue->setOpt("ZQQ_LUW_INDICATOR", "4");
  queue->setOpt("ZQQ_LUW_TOTAL", "2");
  char byte = 'x';
  EXPECT_EQ(queue->put(&byte, 1), 0);
  EXPECT_EQ(queue->errorNumber(), -20);
  EXPECT_EQ(queue->getOpt("ZQQ_LUW_TOTAL"), nullptr);
  EXPECT_EQ(queue->put(&byte, 1), 1);  // the refused values are gone
  EXPECT_EQ(queue->errorNumber(), 0);

  EXPECT_NE(open(1), nullptr);
  EXPECT_EQ(open(2), nullptr);
  EXPECT_EQ(open(-1), nullptr);
  EXPECT_EQ(CreateQueue("NOSUCH", session_.get(), kDbmsOracle, 0), nullptr);
}

TEST_F(TableQueue, GrowsFromTheFreePool) {
  ASSERT_TRUE(server_.addFreeSlots(100, 3, 1).ok());
  std::unique_ptr<VQueue> queue = open();
  ASSERT_NE(queue, nullptr);
  int slots = 5;
  EXPECT_EQ(queue->grow(&slots), 1);
  EXPECT_EQ(slots, 3);  // all the pool held
  int total = 0;
  EXPECT_EQ(queue->freeSlots(&total), 13);
  EXPECT_EQ(total, 13);
  slots = 0;  // no configured amount
  EXPECT_EQ(queue->grow(&slots), 0);
}

// A section whose page calls, once armed, run their block and then leave
// the return code given on the cursor with the call's result given.
class CodeLeavingSection : public ZQQSectionOra {
 public:
  using ZQQSectionOra::ZQQSectionOra;
  void arm(int returnCode, int callResult) {
    returnCode_ = returnCode;
    callResult_ = callResult;
    armed_ = true;
  }

 protected:
  int execute(OciCursor* cursor) override {
    int result = ZQQSectionOra::execute(cursor);
    if (!armed_ || result != 0) return result;
    cursor->returnCode = static_cast<int16_t>(returnCode_);
    return callResult_;
  }

 private:
  bool armed_ = false;
  int returnCode_ = 0;
  int callResult_ = 0;
};

// A page read that runs and leaves a return code on its cursor answers the
// queue error of that code, as a result code would; a call that fails is
// the queue's "cannot get" whatever the code.
TEST_F(TableQueue, APageReadsLeftReturnCodeGivesItsQueueError) {
  struct Case {
    int returnCode;
    int callResult;
    int error;
  };
  const Case cases[] = {{3, 0, -31}, {-1003, 0, -32}, {3, 1, -35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.returnCode);
    CodeLeavingSection section(session_.get());
    ASSERT_EQ(section.init(1, 0), 1);
    char byte = 'x';
    ASSERT_GT(section.put(&byte, 1, 0, 0, 0), 0);
    section.arm(c.returnCode, c.callResult);
    ZqmsgStruct msg;
    EXPECT_EQ(section.get(&msg, 0, 0), c.error);
    session_->rollbackTransaction(nullptr);
  }
}

// A page read whose routine cannot run (its slot table is gone) is a failed
// execution: the queue's "cannot get" error, with the database's reason kept
// on the session.
TEST_F(TableQueue, AFailedPageReadKeepsTheDatabaseReason) {
  std::unique_ptr<VQueue> queue = open();
  ASSERT_NE(queue, nullptr);
  char byte = 'x';
  ASSERT_EQ(queue->put(&byte, 1), 1) << queue->errorText();
  ASSERT_EQ(session_->commitTransaction(nullptr), 1);
  ASSERT_TRUE(server_.run("ALTER TABLE ZQQ_SLOT RENAME TO ZQQ_SLOT_GONE").ok());
  EXPECT_EQ(queue->get(), nullptr);
  EXPECT_EQ(queue->errorNumber(), -35);
  ASSERT_TRUE(session_->hasErrors());
  EXPECT_NE(std::string(session_->errorDump(0)).find("ZQQ_SLOT"), std::string::npos) << session_->errorDump(0);
}

// A page whose stored blocks hold fewer bytes than its message size claims
// for it is refused as corrupt, with the page named in the log; nothing is
// read past what is stored, and the message stays in its place, to be got
// whole once its row is mended.
TEST_F(TableQueue, APageClaimingMoreBytesThanItStoresIsRefused) {
  struct Case {
    const char* what;
    int length;
    int slot;             // where the page stands: the queue's slots are used in order
    const char* corrupt;  // what is done to it
    const char* page;     // the page the log names
  };
  const Case cases[] = {
      {"one page claiming 1786 bytes, with 12 stored", 12, 1,
       "UPDATE ZQQ_SLOT SET DATA_SIZE = 1786, DATA_BLK1 = substr(DATA_BLK1, 1, 12), DATA_BLK2 = NULL, "
       "DATA_BLK3 = NULL, DATA_BLK4 = NULL, DATA_BLK5 = NULL, DATA_BLK6 = NULL, DATA_BLK7 = NULL, "
       "DATA_BLK8 = NULL WHERE SLOT = 1",
       "page 1 of 1"},
      {"a second page with a block cut short", 1880 + 600, 3,
       "UPDATE ZQQ_SLOT SET DATA_BLK3 = substr(DATA_BLK3, 1, 100) WHERE SLOT = 3", "page 2 of 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<VQueue> queue = open();
    ASSERT_NE(queue, nullptr);
    std::string data(static_cast<size_t>(c.length), 'x');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(queue->put(data.data(), c.length), 1) << queue->errorText();
    ASSERT_EQ(session_->commitTransaction(nullptr), 1);
    const std::string slot = std::to_string(c.slot);
    ASSERT_TRUE(server_.run("CREATE TABLE KEPT AS SELECT * FROM ZQQ_SLOT WHERE SLOT = " + slot).ok());
    ASSERT_TRUE(server_.run(c.corrupt).ok());

    ZQCapturedLog log;
    EXPECT_EQ(queue->get(), nullptr);
    EXPECT_EQ(queue->errorNumber(), -42);
    EXPECT_STREQ(queue->errorText(), "Message is corrupt: Total pages does not match size of message");
    bool logged = false;
    for (const std::string& line : log.lines()) logged |= line.find(c.page) != std::string::npos;
    EXPECT_TRUE(logged);
    ASSERT_EQ(session_->rollbackTransaction(nullptr), 1);

    ASSERT_TRUE(server_
                    .run("DELETE FROM ZQQ_SLOT WHERE SLOT = " + slot +
                         "; INSERT INTO ZQQ_SLOT SELECT * FROM KEPT; DROP TABLE KEPT")
                    .ok());
    ZqmsgStruct* msg = queue->get();
    ASSERT_NE(msg, nullptr) << queue->errorText();
    EXPECT_EQ(std::string(msg->data, static_cast<size_t>(msg->length)), data);
    ASSERT_EQ(session_->commitTransaction(nullptr), 1);
  }
}

// While another session's unit holds the write lock, a put or get waits
// for it; one that waits past the busy time-out is the queue's lock error,
// and the session's record and the queue's report say that the wait timed
// out and after how long. Once the unit ends the same queue goes on.
TEST_F(TableQueue, APutOrGetThatCannotGetTheLockInTimeSaysWhy) {
  ASSERT_TRUE(server_.setSetting("BUSY_TIMEOUT_MS", "50").ok());
  std::unique_ptr<VQueue> queue = open();
  ASSERT_NE(queue, nullptr);
  char byte = 'x';
  ASSERT_EQ(queue->put(&byte, 1), 1) << queue->errorText();
  std::unique_ptr<DbmsSession> other(OpenDbmsSession(server_.server().c_str(), zqqschema::QueueTestServer::kUser,
                                                     server_.password().c_str(), "db", kDbmsOracle));
  ASSERT_TRUE(other && other->ok());
  std::unique_ptr<VQueue> waiting(CreateQueue("ORDERS", other.get(), kDbmsOracle, 0));
  ASSERT_NE(waiting, nullptr);
  const std::string timedOut = "the wait for the write lock timed out after";
  for (bool put : {true, false}) {
    int errorsBefore = other->errorCount();
    if (put) {
      EXPECT_EQ(waiting->put(&byte, 1), 0);
    } else {
      EXPECT_EQ(waiting->get(), nullptr);
    }
    EXPECT_EQ(waiting->errorNumber(), -32) << put;
    EXPECT_NE(std::string(waiting->errorText()).find(timedOut), std::string::npos) << waiting->errorText();
    ASSERT_GT(other->errorCount(), errorsBefore);
    std::string recorded = other->errorDump(other->errorCount() - 1);
    EXPECT_NE(recorded.find(timedOut), std::string::npos) << recorded;
    other->rollbackTransaction(nullptr);
  }
  ASSERT_EQ(session_->commitTransaction(nullptr), 1);
  ASSERT_EQ(waiting->put(&byte, 1), 1) << waiting->errorText();
  ZqmsgStruct* got = waiting->get();
  ASSERT_NE(got, nullptr) << waiting->errorText();
  EXPECT_EQ(std::string(got->data, static_cast<size_t>(got->length)), "x");
}

}  // namespace

// The text form read back into a second queue object reproduces what the
// first wrote, for a bare queue name and for one written between quotes.
TEST_F(TableQueue, TextFormReadsBackWhatWasWritten) {
  for (const char* name : {"ORDERS", "SPARE ORDERS"}) {
    SCOPED_TRACE(name);
    zqqschema::QueueLayout layout;
    layout.name = name;
    layout.queueId = 2;
    layout.sectionSizes = {6};
    layout.firstSlot = 100;
    if (std::string(name) != "ORDERS") {
      ASSERT_TRUE(server_.createQueue(layout).ok());
    }
    ZQQQueue written(session_.get(), name);
    ASSERT_EQ(written.init(0), 1);
    std::ostringstream text;
    ASSERT_EQ(written.write(text), 1);

    ZQQQueue reader(session_.get(), "ORDERS");
    ASSERT_EQ(reader.init(0), 1);
    std::istringstream in(text.str());
    ASSERT_EQ(reader.read(in), 1) << text.str();
    std::ostringstream again;
    reader.write(again);
    EXPECT_EQ(again.str(), text.str());
  }
  ZQQQueue reader(session_.get(), "ORDERS");
  std::istringstream cut("[1,5,ORDERS,");
  EXPECT_EQ(reader.read(cut), 0);
  EXPECT_TRUE(cut.fail());
}
