// The table queue on a full disk: sessions still log on and read, a put's
// unit fails with the engine's "disk full" on the session's error record
// and in the log, and once there is room again the same files take the put
// and give every message back.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <memory>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "platform/common/FreeSpace.h"
#include "platform/common/StoreLog.h"
#include "platform/dbserver/DbConnection.h"
#include "queue/src/ZQQQueue.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "testsupport/FullDisk.h"
#include "testsupport/SmallDisk.h"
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

// On a real disk of 48 MB, a session's plain SQL takes nearly all of it:
// in one transaction until the disk is full, then rolled back; or in
// committed steps until the free space is below the reserve, then deleted.
// Puts are refused meanwhile; once the queue is drained they are taken
// again with no administrator at work, as the log is cut back and the free
// pages inside the server file count for the reserve.
TEST(TableQueueOnASmallDisk, TakesPutsAgainOnceALargeWriteIsRolledBackOrDeleted) {
  struct Case {
    const char* name;
    bool committed;
  };
  for (const Case& c : {Case{"rolled back", false}, Case{"committed, then deleted", true}}) {
    zqtest::SmallDiskRun run = zqtest::runOnSmallDisk(48 << 20, [&](const std::string& folder) {
      zqqschema::QueueTestServer server(folder);
      ASSERT_TRUE(server.status().ok()) << server.status().text;
      zqqschema::QueueLayout layout;
      layout.name = "ORDERS";
      layout.sectionSizes = {20};
      ASSERT_TRUE(server.createQueue(layout).ok());
      auto logOn = [&] {
        return std::unique_ptr<DbmsSession>(OpenDbmsSession(server.server().c_str(), zqqschema::QueueTestServer::kUser,
                                                            server.password().c_str(), "db", kDbmsOracle));
      };
      std::unique_ptr<DbmsSession> producer = logOn();
      std::unique_ptr<DbmsSession> consumer = logOn();
      ASSERT_TRUE(producer && producer->ok() && consumer && consumer->ok());
      std::unique_ptr<VQueue> putQueue(CreateQueue("ORDERS", producer.get(), kDbmsOracle, 0));
      std::unique_ptr<VQueue> getQueue(CreateQueue("ORDERS", consumer.get(), kDbmsOracle, 0));
      ASSERT_TRUE(putQueue && getQueue);
      // Between its units a consumer holds no snapshot that would keep the
      // log from its checkpoints.
      ASSERT_EQ(consumer->commitTransaction(nullptr), 1);
      std::string body(3000, 'm');
      auto put = [&](char first) {
        body[0] = first;
        // The reserve reads the free space anew after its interval.
        std::this_thread::sleep_for(zqplatform::RoomCheck::kInterval + std::chrono::milliseconds(20));
        bool taken = putQueue->put(body.data(), static_cast<int>(body.size())) == 1;
        if (!taken) {
          producer->rollbackTransaction(nullptr);
        } else {
          EXPECT_EQ(producer->commitTransaction(nullptr), 1);
        }
        return taken;
      };
      for (char first : {'a', 'b'}) ASSERT_TRUE(put(first)) << putQueue->errorText();

      std::unique_ptr<zqdb::DbConnection> filler;
      ASSERT_TRUE(
          zqdb::DbConnection::logon(server.server(), zqqschema::QueueTestServer::kUser, server.password(), &filler)
              .ok());
      ASSERT_TRUE(filler->execute("CREATE TABLE FILLER (DATA BLOB)", {}).ok());
      ASSERT_TRUE(filler->commit().ok());
      auto freeBytes = [&] {
        struct statvfs room {};
        ::statvfs(folder.c_str(), &room);
        return static_cast<long long>(room.f_bavail) * static_cast<long long>(room.f_frsize);
      };
      zqdb::DbStatus filled;
      for (int rows = 0; rows < 100 && filled.ok(); ++rows) {
        if (c.committed && freeBytes() < (6 << 20)) break;
        filled = filler->execute("INSERT INTO FILLER VALUES (randomblob(1048576))", {});
        if (filled.ok() && c.committed) filled = filler->commit();
      }
      EXPECT_EQ(filled.ok(), c.committed) << filled.text;
      ASSERT_FALSE(put('x')) << "the reserve refuses a put while the disk holds the write";
      ASSERT_TRUE(filler->rollback().ok());
      if (c.committed) {
        ASSERT_TRUE(filler->execute("DELETE FROM FILLER", {}).ok());
        ASSERT_TRUE(filler->commit().ok());
      }

      for (char first : {'a', 'b'}) {
        ZqmsgStruct* got = getQueue->get();
        ASSERT_NE(got, nullptr) << first << " " << getQueue->errorText();
        EXPECT_EQ(got->data[0], first);
      }
      ASSERT_EQ(consumer->commitTransaction(nullptr), 1);
      struct stat log {};
      ASSERT_EQ(::stat((server.server() + "-wal").c_str(), &log), 0);
      EXPECT_LE(log.st_size, zqplatform::kLogSizeLimit);
      ASSERT_TRUE(put('c')) << putQueue->errorText();
      ZqmsgStruct* got = getQueue->get();
      ASSERT_NE(got, nullptr) << getQueue->errorText();
      EXPECT_EQ(std::string(got->data, static_cast<size_t>(got->length)), body);
      ASSERT_EQ(consumer->commitTransaction(nullptr), 1);
    });
    if (run == zqtest::SmallDiskRun::kNotMounted) {
      GTEST_SKIP() << "no small file system can be mounted here";
    }
    EXPECT_EQ(run, zqtest::SmallDiskRun::kPassed) << c.name;
  }
}

}  // namespace
