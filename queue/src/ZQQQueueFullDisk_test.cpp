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

  // The session's last error, and a line of the log, name the full disk.
  static void expectNoRoomRecordedAndLogged(DbmsSession& session, int errorsBefore, const ZQCapturedLog& log) {
    ASSERT_GT(session.errorCount(), errorsBefore);
    std::string recorded = session.errorDump(session.errorCount() - 1);
    EXPECT_NE(recorded.find("database or disk is full"), std::string::npos) << recorded;
    bool logged = false;
    for (const std::string& line : log.lines()) logged |= line.find("database or disk is full") != std::string::npos;
    EXPECT_TRUE(logged);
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
    expectNoRoomRecordedAndLogged(*producer, errorsBefore, log);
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

// Below the server's disk reserve a put is refused with the same reason a
// full disk gives, recorded and logged, while a consumer still gets and
// commits: the reserve is what its deletes need. Once the free space is
// back above the reserve, puts go through again on the same files.
TEST_F(TableQueueOnAFullDisk, KeepsTheReserveForGetsAndPutsAgainOnceThereIsRoom) {
  std::unique_ptr<DbmsSession> producer = logOn();
  ASSERT_TRUE(producer && producer->ok());
  std::unique_ptr<VQueue> putQueue(CreateQueue("ORDERS", producer.get(), kDbmsOracle, 0));
  ASSERT_NE(putQueue, nullptr);
  std::string body(3000, 'm');
  for (char first : {'a', 'b'}) {
    body[0] = first;
    ASSERT_EQ(putQueue->put(body.data(), static_cast<int>(body.size())), 1) << putQueue->errorText();
  }
  ASSERT_EQ(producer->commitTransaction(nullptr), 1);

  disk_.reportFree(1 << 20);  // below the default reserve of 8 MB
  {
    ZQCapturedLog log;
    int errorsBefore = producer->errorCount();
    body[0] = 'c';
    EXPECT_NE(putQueue->put(body.data(), static_cast<int>(body.size())), 1);
    expectNoRoomRecordedAndLogged(*producer, errorsBefore, log);
    producer->rollbackTransaction(nullptr);
  }
  std::unique_ptr<DbmsSession> consumer = logOn();
  ASSERT_TRUE(consumer && consumer->ok());
  std::unique_ptr<VQueue> getQueue(CreateQueue("ORDERS", consumer.get(), kDbmsOracle, 0));
  ASSERT_NE(getQueue, nullptr);
  for (char first : {'a', 'b'}) {
    ZqmsgStruct* got = getQueue->get();
    ASSERT_NE(got, nullptr) << first << " " << getQueue->errorText();
    body[0] = first;
    EXPECT_EQ(std::string(got->data, static_cast<size_t>(got->length)), body);
  }
  ASSERT_EQ(consumer->commitTransaction(nullptr), 1);

  disk_.reportFree(64 << 20);
  body[0] = 'c';
  ASSERT_EQ(putQueue->put(body.data(), static_cast<int>(body.size())), 1) << putQueue->errorText();
  ASSERT_EQ(producer->commitTransaction(nullptr), 1);
  ZqmsgStruct* got = getQueue->get();
  ASSERT_NE(got, nullptr) << getQueue->errorText();
  EXPECT_EQ(std::string(got->data, static_cast<size_t>(got->length)), body);
  EXPECT_EQ(getQueue->get(), nullptr);
  ASSERT_EQ(consumer->commitTransaction(nullptr), 1);
}

}  // namespace
