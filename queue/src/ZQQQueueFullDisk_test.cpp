// The table queue on a full disk: sessions still log on and read, a put's
// unit fails with the engine's "disk full" on the session's error record
// and in the log, and once there is room again the same files take the put
// and give every message back.
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "queue/src/ZQQQueue.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "testsupport/FullDisk.h"
#include "tools/transport/ZQTestSupport.h"

namespace {

class TableQueueOnAFullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk_.ok()) GTEST_SKIP() << "the full-disk layer could not be put under the database files";
    ASSERT_TRUE(server_.status().ok());
    zqqschema::QueueLayout layout;
    layout.name = "ORDERS";
    layout.sectionSizes = {20};
    ASSERT_TRUE(server_.createQueue(layout).ok());
  }

  std::unique_ptr<DbmsSession> logOn() {
    return std::unique_ptr<DbmsSession>(OpenDbmsSession(server_.server().c_str(), zqqschema::QueueTestServer::kUser,
                                                        server_.password().c_str(), "db", kDbmsOracle));
  }

  zqtest::FullDisk disk_;  // first: the server's files go through it
  zqqschema::QueueTestServer server_;
};

TEST_F(TableQueueOnAFullDisk, ReadsButRefusesAPutWithTheEngineReasonUntilThereIsRoom) {
  std::unique_ptr<DbmsSession> producer = logOn();
  ASSERT_TRUE(producer && producer->ok());
  std::unique_ptr<VQueue> putQueue(CreateQueue("ORDERS", producer.get(), kDbmsOracle, 0));
  ASSERT_NE(putQueue, nullptr);
  std::string body(3000, 'm');
  for (int i = 0; i < 3; ++i) {
    body[0] = static_cast<char>('a' + i);
    ASSERT_EQ(putQueue->put(body.data(), static_cast<int>(body.size())), 1) << putQueue->errorText();
    ASSERT_EQ(producer->commitTransaction(nullptr), 1);
  }
  const int depth = putQueue->depth();

  disk_.fill();
  std::unique_ptr<DbmsSession> consumer = logOn();
  ASSERT_TRUE(consumer && consumer->ok());
  std::unique_ptr<VQueue> getQueue(CreateQueue("ORDERS", consumer.get(), kDbmsOracle, 0));
  ASSERT_NE(getQueue, nullptr);
  EXPECT_EQ(getQueue->depth(), depth);
  {
    ZQCapturedLog log;
    int errorsBefore = producer->errorCount();
    body[0] = 'd';
    // The put's pages wait in the session until its unit is committed.
    if (putQueue->put(body.data(), static_cast<int>(body.size())) == 1) {
      EXPECT_EQ(producer->commitTransaction(nullptr), 0);
    }
    EXPECT_GT(disk_.refusals(), 0);
    ASSERT_GT(producer->errorCount(), errorsBefore);
    std::string recorded = producer->errorDump(producer->errorCount() - 1);
    EXPECT_NE(recorded.find("database or disk is full"), std::string::npos) << recorded;
    bool logged = false;
    for (const std::string& line : log.lines()) logged |= line.find("database or disk is full") != std::string::npos;
    EXPECT_TRUE(logged);
    producer->rollbackTransaction(nullptr);
  }

  disk_.clear();
  ASSERT_EQ(putQueue->put(body.data(), static_cast<int>(body.size())), 1) << putQueue->errorText();
  ASSERT_EQ(producer->commitTransaction(nullptr), 1);
  for (char first : {'a', 'b', 'c', 'd'}) {
    ZqmsgStruct* got = getQueue->get();
    ASSERT_NE(got, nullptr) << first << " " << getQueue->errorText();
    body[0] = first;
    EXPECT_EQ(std::string(got->data, static_cast<size_t>(got->length)), body);
  }
  EXPECT_EQ(getQueue->get(), nullptr);
  ASSERT_EQ(consumer->commitTransaction(nullptr), 1);
}

}  // namespace
