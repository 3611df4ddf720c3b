// The table queue on a full disk: sessions still log on and read, a put's
// unit fails with the engine's "disk full" on the session's error record
// and in the log, and once there is room again the same files take the put
// and give every message back. Beside a long log a reader keeps, puts are
// refused for that reader and gets go on.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/FreeSpace.h"
#include "platform/common/StoreLog.h"
#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbServer.h"
#include "platform/dbserver/DbStatement.h"
#include "queue/src/ZQQQueue.h"
#include "schema/queue_routines/QueueAdmin.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "testsupport/FullDisk.h"
#include "testsupport/AddressSanitizer.h"
#include "testsupport/ProgramOutput.h"
#include "testsupport/SmallDisk.h"
#include "tools/transport/ZQTestSupport.h"

namespace {

// A session of the queue test user on server.
std::unique_ptr<DbmsSession> logOnTo(const zqqschema::QueueTestServer& server) {
  return std::unique_ptr<DbmsSession>(OpenDbmsSession(server.server().c_str(), zqqschema::QueueTestServer::kUser,
                                                      server.password().c_str(), "db", kDbmsOracle));
}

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

  std::unique_ptr<DbmsSession> logOn() { return logOnTo(server_); }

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

// A producer's session with ORDERS open to put, and a consumer's with it
// open to get.
struct Ends {
  std::unique_ptr<DbmsSession> producer, consumer;
  std::unique_ptr<VQueue> out, in;
};
void openOrders(const zqqschema::QueueTestServer& server, Ends* ends) {
  ends->producer = logOnTo(server);
  ends->consumer = logOnTo(server);
  ASSERT_TRUE(ends->producer && ends->producer->ok() && ends->consumer && ends->consumer->ok());
  ends->out.reset(CreateQueue("ORDERS", ends->producer.get(), kDbmsOracle, 0));
  ends->in.reset(CreateQueue("ORDERS", ends->consumer.get(), kDbmsOracle, 0));
  ASSERT_TRUE(ends->out && ends->in);
}

// Makes the queues ORDERS and other on server, of one section of slots
// slots each.
void makeTwoQueues(zqqschema::QueueTestServer& server, const char* other, int slots) {
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  for (int id : {1, 2}) {
    zqqschema::QueueLayout layout;
    layout.name = id == 1 ? "ORDERS" : other;
    layout.queueId = id;
    layout.firstSlot = (id - 1) * slots;
    layout.sectionSizes = {slots};
    ASSERT_TRUE(server.createQueue(layout).ok());
  }
}

// Runs body in a child on a real disk of diskBytes, with a server there
// that holds the queues ORDERS and WAITING of 20 slots each; the test skips
// where no such disk can be mounted.
void onSmallDisk(long long diskBytes,
                 const std::function<void(const std::string& folder, zqqschema::QueueTestServer& server)>& body) {
  zqtest::SmallDiskRun run = zqtest::runOnSmallDisk(diskBytes, [&](const std::string& folder) {
    zqqschema::QueueTestServer server(folder);
    ASSERT_NO_FATAL_FAILURE(makeTwoQueues(server, "WAITING", 20));
    body(folder, server);
  });
  if (run == zqtest::SmallDiskRun::kNotMounted) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(run, zqtest::SmallDiskRun::kPassed);
}

// A session of the test user that has made the table FILLER; where
// holding, another session's query of FILLER that has not ended, which
// holds the state it began on.
void makeFillerAndHoldIt(zqqschema::QueueTestServer& server, bool holding, std::unique_ptr<zqdb::DbConnection>* user,
                         std::unique_ptr<zqdb::DbConnection>* reader, std::unique_ptr<zqdb::DbStatement>* reading) {
  const std::string& password = server.password();
  ASSERT_TRUE(zqdb::DbConnection::logon(server.server(), zqqschema::QueueTestServer::kUser, password, user).ok());
  ASSERT_TRUE((*user)->execute("CREATE TABLE FILLER (DATA BLOB)", {}).ok());
  ASSERT_TRUE((*user)->commit().ok());
  if (!holding) return;
  ASSERT_TRUE(zqdb::DbConnection::logon(server.server(), zqqschema::QueueTestServer::kUser, password, reader).ok());
  ASSERT_TRUE(zqdb::DbStatement::prepare(**reader, "SELECT COUNT(*) FROM FILLER", reading).ok());
  std::vector<zqdb::DbBindValue> binds;
  int64_t processed = 0;
  ASSERT_TRUE((*reading)->execute(binds, &processed).ok());
}

// On a real disk of 48 MB, what could take the last of it: a session's
// plain SQL, 30 MB in one transaction or 1 MB steps committed until the
// disk holds no more (the log checkpointed along the way); commits
// while another session holds one snapshot, which keeps the log from its
// checkpoints; table-queue traffic meanwhile. Each ends with the write that
// adds refused with the reserve's reason, and the reserve then serves its
// purpose: every message waiting is got and committed, the user's DELETE
// of its rows commits, so does the next setting, and once the reader has
// gone puts are taken again, nothing lost and the log cut back. The least
// reserve does the same. On a disk of 128 MB, commits under a
// snapshot meet the bound of the log the reader holds before the reserve,
// and are refused with its reason.
TEST(TableQueueOnASmallDisk, HoldsEveryWriterThatAddsToTheReserve) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "writes tens of megabytes: the plain build runs it";
  enum class Writer { kOneTransaction, kCommittedSteps, kCommitsUnderASnapshot, kTrafficUnderASnapshot };
  struct Case {
    const char* name;
    Writer writer;
    long long diskBytes;
    const char* reason;
    const char* reserve = nullptr;  // DISK_RESERVE_BYTES, when not the default
  };
  constexpr const char* kReserve = "free space below";
  constexpr const char* kHeldLog = "the write-ahead log is past 33554432 bytes while another connection reads";
  const Case cases[] = {
      {"30 MB inserted in one transaction", Writer::kOneTransaction, 48 << 20, kReserve},
      {"1 MB steps committed until the disk holds no more", Writer::kCommittedSteps, 48 << 20, kReserve},
      {"commits while another session holds one snapshot", Writer::kCommitsUnderASnapshot, 48 << 20, kReserve},
      {"queue traffic while another session holds one snapshot", Writer::kTrafficUnderASnapshot, 48 << 20, kReserve},
      {"commits while another session holds one snapshot, on 128 MB", Writer::kCommitsUnderASnapshot, 128 << 20,
       kHeldLog},
      {"the same with a reserve of 0 stored", Writer::kCommitsUnderASnapshot, 128 << 20, kHeldLog, "0"},
      // A reserve of 0, which earlier builds took, is kept as the least:
      // the steps stop there, and what frees room commits after them.
      {"1 MB steps with a reserve of 0 stored", Writer::kCommittedSteps, 48 << 20, kReserve, "0"},
      {"1 MB steps with the least reserve", Writer::kCommittedSteps, 48 << 20, kReserve, "1048576"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    onSmallDisk(c.diskBytes, [&](const std::string&, zqqschema::QueueTestServer& server) {
      if (c.reserve != nullptr) {
        ASSERT_TRUE(server.setSetting("DISK_RESERVE_BYTES", c.reserve).ok());
      }
      std::unique_ptr<DbmsSession> producer = logOnTo(server);
      std::unique_ptr<DbmsSession> consumer = logOnTo(server);
      ASSERT_TRUE(producer && producer->ok() && consumer && consumer->ok());
      std::unique_ptr<VQueue> orders(CreateQueue("ORDERS", producer.get(), kDbmsOracle, 0));
      std::unique_ptr<VQueue> waiting(CreateQueue("WAITING", producer.get(), kDbmsOracle, 0));
      std::unique_ptr<VQueue> ordersIn(CreateQueue("ORDERS", consumer.get(), kDbmsOracle, 0));
      std::unique_ptr<VQueue> waitingIn(CreateQueue("WAITING", consumer.get(), kDbmsOracle, 0));
      ASSERT_TRUE(orders && waiting && ordersIn && waitingIn);
      // Between its units a consumer holds no snapshot.
      ASSERT_EQ(consumer->commitTransaction(nullptr), 1);
      std::string body(3000, 'm');
      auto put = [&](VQueue& queue, char first) {
        body[0] = first;
        bool taken = queue.put(body.data(), static_cast<int>(body.size())) == 1;
        if (taken) taken = producer->commitTransaction(nullptr) == 1;
        if (!taken) producer->rollbackTransaction(nullptr);
        return taken;
      };
      auto getOne = [&](VQueue& queue, char first) {
        ZqmsgStruct* got = queue.get();
        EXPECT_NE(got, nullptr) << first << " " << queue.errorText();
        if (got != nullptr) {
          EXPECT_EQ(got->data[0], first);
        }
        EXPECT_EQ(consumer->commitTransaction(nullptr), 1);
      };
      for (char first : {'a', 'b'}) ASSERT_TRUE(put(*waiting, first)) << waiting->errorText();

      std::unique_ptr<zqdb::DbConnection> user, reader;
      std::unique_ptr<zqdb::DbStatement> reading;
      ASSERT_NO_FATAL_FAILURE(makeFillerAndHoldIt(
          server, c.writer == Writer::kCommitsUnderASnapshot || c.writer == Writer::kTrafficUnderASnapshot, &user,
          &reader, &reading));

      std::string refusal;
      if (c.writer == Writer::kTrafficUnderASnapshot) {
        for (int round = 0; round < 20000 && refusal.empty(); ++round) {
          if (!put(*orders, 'o')) {
            refusal = producer->errorCount() > 0 ? producer->errorDump(producer->errorCount() - 1) : "?";
          } else {
            getOne(*ordersIn, 'o');
          }
        }
      } else {
        zqdb::DbStatus filled;
        const int most = c.writer == Writer::kOneTransaction ? 30 : 48;
        for (int rows = 0; rows < most && filled.ok(); ++rows) {
          filled = user->execute("INSERT INTO FILLER VALUES (randomblob(1048576))", {});
          if (filled.ok() && c.writer != Writer::kOneTransaction) filled = user->commit();
        }
        if (filled.ok()) filled = user->commit();
        refusal = filled.text;
        ASSERT_TRUE(user->rollback().ok());
      }
      // A long log a reader keeps is no full disk.
      EXPECT_EQ(refusal.find("database or disk is full") != std::string::npos, std::string(c.reason) == kReserve)
          << refusal;
      EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
      EXPECT_NE(refusal.find("DISK_RESERVE_BYTES"), std::string::npos) << refusal;

      for (char first : {'a', 'b'}) getOne(*waitingIn, first);
      if (reading) reading->cancel();
      ASSERT_TRUE(user->execute("DELETE FROM FILLER", {}).ok());
      ASSERT_TRUE(user->commit().ok());
      // The next setting commits too.
      const zqdb::DbStatus set = server.setSetting("DISK_RESERVE_BYTES", "8388608");
      EXPECT_TRUE(set.ok()) << set.text;
      struct stat log {};
      ASSERT_EQ(::stat((server.server() + "-wal").c_str(), &log), 0);
      EXPECT_LE(log.st_size, zqplatform::kLogSizeLimit);
      // The reserve reads the free space anew after its interval.
      std::this_thread::sleep_for(zqplatform::RoomCheck::kInterval + std::chrono::milliseconds(20));
      ASSERT_TRUE(put(*orders, 'c')) << orders->errorText();
      getOne(*ordersIn, 'c');
      EXPECT_EQ(ordersIn->get(), nullptr);
      EXPECT_EQ(waitingIn->get(), nullptr);
      ASSERT_EQ(consumer->commitTransaction(nullptr), 1);
    });
  }
}

// The smallest case of a consumer beside a log a reader keeps long, on the
// table queue: a session's query fetched in part holds the state from before
// a session's commit of 70 MB, which leaves the log past
// zqplatform::StoreRoom::kCopiedLogLimit. One, then three, producers (a
// session each) keep putting units of one message, going on after each
// refusal; every put is refused with the reader's hold as its cause, not a
// full disk, and meanwhile the consumer gets every message that was
// waiting, none refused: the producers wait for the log out of the server's
// write turn. Once the query ends, a put goes through.
TEST(TableQueueBesideAHeldLog, AConsumerDrainsWhileProducersWaitForTheLog) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "writes 70 MB a row: the plain build runs it";
  constexpr int kWaiting = 40;
  zqqschema::QueueTestServer server;
  ASSERT_NO_FATAL_FAILURE(makeTwoQueues(server, "PRODUCED", 100));
  const std::string& password = server.password();
  std::unique_ptr<zqdb::DbConnection> user;
  ASSERT_TRUE(zqdb::DbConnection::logon(server.server(), zqqschema::QueueTestServer::kUser, password, &user).ok());
  ASSERT_TRUE(user->execute("CREATE TABLE FILLER (DATA BLOB)", {}).ok());
  ASSERT_TRUE(user->execute("INSERT INTO FILLER VALUES ('a'), ('b')", {}).ok());
  ASSERT_TRUE(user->commit().ok());
  std::unique_ptr<DbmsSession> consumer = logOnTo(server);
  ASSERT_TRUE(consumer && consumer->ok());
  std::unique_ptr<VQueue> ordersIn(CreateQueue("ORDERS", consumer.get(), kDbmsOracle, 0));
  ASSERT_TRUE(ordersIn);

  for (int producers : {1, 3}) {
    SCOPED_TRACE(std::to_string(producers) + " producers");
    std::vector<std::unique_ptr<DbmsSession>> sessions;
    std::vector<std::unique_ptr<VQueue>> outs;
    for (int p = 0; p < producers; ++p) {
      sessions.push_back(logOnTo(server));
      ASSERT_TRUE(sessions.back() && sessions.back()->ok());
      outs.emplace_back(CreateQueue(p == 0 ? "ORDERS" : "PRODUCED", sessions.back().get(), kDbmsOracle, 0));
      ASSERT_TRUE(outs.back());
    }
    std::string body = "m00";
    for (int i = 0; i < kWaiting; ++i) {
      body[1] = static_cast<char>('0' + i / 10);
      body[2] = static_cast<char>('0' + i % 10);
      ASSERT_EQ(outs[0]->put(body.data(), static_cast<int>(body.size())), 1) << outs[0]->errorText();
      ASSERT_EQ(sessions[0]->commitTransaction(nullptr), 1);
    }
    outs[0].reset(CreateQueue("PRODUCED", sessions[0].get(), kDbmsOracle, 0));
    ASSERT_TRUE(outs[0]);
    std::unique_ptr<zqdb::DbConnection> reader;
    ASSERT_TRUE(zqdb::DbConnection::logon(server.server(), zqqschema::QueueTestServer::kUser, password, &reader).ok());
    std::unique_ptr<zqdb::DbStatement> reading;
    ASSERT_TRUE(zqdb::DbStatement::prepare(*reader, "SELECT DATA FROM FILLER", &reading).ok());
    std::vector<zqdb::DbBindValue> binds;
    int64_t processed = 0;
    ASSERT_TRUE(reading->execute(binds, &processed).ok());
    std::vector<zqdb::DbValue> row;
    ASSERT_TRUE(reading->fetch(&row).ok());
    for (int megabytes = 0; megabytes < 70; ++megabytes) {
      ASSERT_TRUE(user->execute("INSERT INTO FILLER VALUES (zeroblob(1048576))", {}).ok());
    }
    ASSERT_TRUE(user->commit().ok());
    struct stat log {};
    ASSERT_EQ(::stat((server.server() + "-wal").c_str(), &log), 0);
    ASSERT_GT(log.st_size, zqplatform::StoreRoom::kCopiedLogLimit);

    std::vector<int> taken(producers, 0), refused(producers, 0);
    std::vector<std::string> refusals(producers);
    std::atomic<int> refusedOnce{0};
    std::atomic<bool> drained{false};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
      threads.emplace_back([&, p] {
        std::string unit = "unit";
        do {
          if (outs[p]->put(unit.data(), static_cast<int>(unit.size())) == 1 &&
              sessions[p]->commitTransaction(nullptr) == 1) {
            ++taken[p];
            continue;
          }
          refusals[p] = sessions[p]->errorCount() > 0 ? sessions[p]->errorDump(sessions[p]->errorCount() - 1) : "?";
          sessions[p]->rollbackTransaction(nullptr);
          if (refused[p]++ == 0) ++refusedOnce;
        } while (!drained);
      });
    }
    // Every producer is waiting for the log, or about to, while the
    // consumer gets.
    while (refusedOnce < producers) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < kWaiting; ++i) {
      ZqmsgStruct* got = ordersIn->get();
      ASSERT_NE(got, nullptr) << i << ": " << ordersIn->errorText();
      EXPECT_EQ(std::string(got->data, got->length), "m" + std::to_string(i / 10) + std::to_string(i % 10));
      ASSERT_EQ(consumer->commitTransaction(nullptr), 1) << i;
    }
    drained = true;
    for (std::thread& thread : threads) thread.join();
    for (int p = 0; p < producers; ++p) {
      EXPECT_EQ(taken[p], 0) << p;
      EXPECT_GT(refused[p], 0) << p;
      EXPECT_NE(refusals[p].find("the write-ahead log is past 33554432 bytes while another connection reads"),
                std::string::npos)
          << refusals[p];
      EXPECT_EQ(refusals[p].find("disk is full"), std::string::npos) << refusals[p];
    }
    reading->cancel();
    body = "after";
    ASSERT_EQ(outs[0]->put(body.data(), static_cast<int>(body.size())), 1) << outs[0]->errorText();
    ASSERT_EQ(sessions[0]->commitTransaction(nullptr), 1);
    ASSERT_TRUE(user->execute("DELETE FROM FILLER WHERE length(DATA) > 1", {}).ok());
    ASSERT_TRUE(user->commit().ok());
  }
}

// The table queue beside a reader on a disk of 48 MB with the least
// reserve: a queue of 2,500 messages, a session's query that holds one
// state of the server from before a session's commit of 1 MB and a few
// puts (pages past the file's end: the log's copy must add them), and the
// disk taken by another program's file to 4 MB free. A consumer gets and
// commits until a commit is refused: naming the reader's hold and the room
// (error 600), not a full disk; a put is refused too. Once the query ends,
// the next get commits at once, every message not acknowledged before is
// delivered once, a put commits and the log is cut back, the other
// program's file still there. With no reader, the consumer drains the
// whole queue on the same disk, none refused.
TEST(TableQueueOnASmallDisk, KeepsTheRoomToCutTheLogWhileGetsGoOnBesideAReader) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "thousands of gets on a small disk: the plain build runs it";
  constexpr int kDeep = 2500;
  auto body = [](int i) { return "m" + std::to_string(i); };
  for (const bool readerHolds : {true, false}) {
    SCOPED_TRACE(readerHolds ? "a reader holding" : "no reader");
    onSmallDisk(48 << 20, [&](const std::string& folder, zqqschema::QueueTestServer& server) {
      zqqschema::QueueLayout layout;
      layout.name = "DEEP";
      layout.queueId = 3;
      layout.firstSlot = 40;
      layout.sectionSizes = {kDeep + 1};
      ASSERT_TRUE(server.createQueue(layout).ok());
      ASSERT_TRUE(server.setSetting("DISK_RESERVE_BYTES", "1048576").ok());
      std::unique_ptr<DbmsSession> producer = logOnTo(server);
      std::unique_ptr<DbmsSession> consumer = logOnTo(server);
      ASSERT_TRUE(producer && producer->ok() && consumer && consumer->ok());
      std::unique_ptr<VQueue> out(CreateQueue("DEEP", producer.get(), kDbmsOracle, 0));
      std::unique_ptr<VQueue> in(CreateQueue("DEEP", consumer.get(), kDbmsOracle, 0));
      std::unique_ptr<VQueue> waiting(CreateQueue("WAITING", producer.get(), kDbmsOracle, 0));
      ASSERT_TRUE(out && in && waiting);
      ASSERT_EQ(consumer->commitTransaction(nullptr), 1);
      auto put = [&](VQueue& queue, std::string text) {
        bool taken = queue.put(text.data(), static_cast<int>(text.size())) == 1;
        if (taken) taken = producer->commitTransaction(nullptr) == 1;
        if (!taken) producer->rollbackTransaction(nullptr);
        return taken;
      };
      for (int i = 0; i < kDeep; ++i) {
        std::string text = body(i);
        ASSERT_EQ(out->put(text.data(), static_cast<int>(text.size())), 1) << out->errorText();
        if (i % 500 == 499) {
          ASSERT_EQ(producer->commitTransaction(nullptr), 1);
        }
      }
      std::unique_ptr<zqdb::DbConnection> user, reader;
      std::unique_ptr<zqdb::DbStatement> reading;
      ASSERT_NO_FATAL_FAILURE(makeFillerAndHoldIt(server, readerHolds, &user, &reader, &reading));
      ASSERT_TRUE(user->execute("INSERT INTO FILLER VALUES (randomblob(1048576))", {}).ok());
      ASSERT_TRUE(user->commit().ok());
      for (const char* text : {"w1", "w2", "w3"}) ASSERT_TRUE(put(*waiting, text)) << waiting->errorText();
      const std::string filler = zqtest::fillDiskLeaving(folder, 4 << 20);
      ASSERT_FALSE(filler.empty());

      std::multiset<std::string> acknowledged;
      std::string refusal;
      for (int i = 0; i < kDeep && refusal.empty(); ++i) {
        ZqmsgStruct* got = in->get();
        const std::string text = got != nullptr ? std::string(got->data, static_cast<size_t>(got->length)) : "";
        if (got != nullptr && consumer->commitTransaction(nullptr) == 1) {
          acknowledged.insert(text);
          continue;
        }
        refusal = consumer->errorCount() > 0 ? consumer->errorDump(consumer->errorCount() - 1) : "?";
        consumer->rollbackTransaction(nullptr);
      }
      if (readerHolds) {
        EXPECT_NE(refusal.find("the write-ahead log cannot be cut back while another connection reads an older state,"
                               " and copying it into the file then needs"),
                  std::string::npos)
            << refusal;
        EXPECT_EQ(refusal.find("disk is full"), std::string::npos) << refusal;
        EXPECT_FALSE(put(*waiting, "refused"));
        reading->cancel();
        // At once: the first write to begin cuts the log.
        ZqmsgStruct* got = in->get();
        ASSERT_NE(got, nullptr) << in->errorText();
        acknowledged.insert(std::string(got->data, static_cast<size_t>(got->length)));
        ASSERT_EQ(consumer->commitTransaction(nullptr), 1);
      } else {
        EXPECT_EQ(refusal, "");
      }
      for (ZqmsgStruct* got; (got = in->get()) != nullptr;) {
        acknowledged.insert(std::string(got->data, static_cast<size_t>(got->length)));
      }
      ASSERT_EQ(consumer->commitTransaction(nullptr), 1);
      std::multiset<std::string> every;
      for (int i = 0; i < kDeep; ++i) every.insert(body(i));
      EXPECT_TRUE(acknowledged == every) << acknowledged.size() << " delivered of " << kDeep;
      EXPECT_TRUE(put(*waiting, "after")) << waiting->errorText();
      struct stat log {};
      ASSERT_EQ(::stat((server.server() + "-wal").c_str(), &log), 0);
      EXPECT_LE(log.st_size, zqplatform::kLogSizeLimit);
      EXPECT_TRUE(std::filesystem::exists(filler));
    });
  }
}

// By hand, for what a table queue's get writes to the log (the figure is
// printed): 3,000 messages, the log cut, a session's query holding, then
// 300 gets each committed, the log's growth divided by the gets.
TEST(TableQueueBesideAHeldLog, DISABLED_PrintsTheLogAGetWrites) {
  zqqschema::QueueTestServer server;
  ASSERT_NO_FATAL_FAILURE(makeTwoQueues(server, "OTHER", 4000));
  Ends orders;
  ASSERT_NO_FATAL_FAILURE(openOrders(server, &orders));
  ASSERT_EQ(orders.consumer->commitTransaction(nullptr), 1);
  std::string body(120, 'm');
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(orders.out->put(body.data(), static_cast<int>(body.size())), 1) << orders.out->errorText();
    if (i % 500 == 499) {
      ASSERT_EQ(orders.producer->commitTransaction(nullptr), 1);
    }
  }
  sqlite3* engine = nullptr;
  ASSERT_EQ(sqlite3_open(server.server().c_str(), &engine), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(engine, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(engine);
  std::unique_ptr<zqdb::DbConnection> user, reader;
  std::unique_ptr<zqdb::DbStatement> reading;
  ASSERT_NO_FATAL_FAILURE(makeFillerAndHoldIt(server, true, &user, &reader, &reading));
  constexpr int kGets = 300;
  const std::uintmax_t before = std::filesystem::file_size(server.server() + "-wal");
  for (int i = 0; i < kGets; ++i) {
    ASSERT_NE(orders.in->get(), nullptr) << orders.in->errorText();
    ASSERT_EQ(orders.consumer->commitTransaction(nullptr), 1);
  }
  const double bytes = static_cast<double>(std::filesystem::file_size(server.server() + "-wal") - before) / kGets;
  std::printf("a get and its commit: %.0f bytes of log\n", bytes);
  reading->cancel();
}

// Leaves 4 MB free beside the server, below its default reserve, with
// another program's file in folder, whose path it answers (empty when it
// could not be made), and waits for the next reading of the free space.
std::string fillBelowTheReserve(const std::string& folder, zqqschema::QueueTestServer& server) {
  const std::string filler = folder + "/filler";
  const std::int64_t take = zqplatform::freeBytesBeside(server.server()) - (4 << 20);
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::string();
  const bool taken = ::posix_fallocate(fd, 0, take) == 0;
  ::close(fd);
  std::this_thread::sleep_for(zqplatform::RoomCheck::kInterval + std::chrono::milliseconds(20));
  return taken ? filler : std::string();
}

// An administrator's commands on a disk of 48 MB. Making a queue of 20,000
// slots would take more than the disk has above the reserve: it is refused
// with the reserve's reason and leaves the server as it was, with room for
// puts, gets and drop-queue. With the disk then filled below the reserve by
// another program's file, every command that adds is refused with that
// reason (making another server there too, which leaves no file), while those that remove (a head's delete, drop-queue) commit, and
// so do gets. Once the file is gone, every command and a put commit again.
TEST(TableQueueOnASmallDisk, HoldsEveryAdminCommandThatAddsToTheReserve) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "writes tens of megabytes: the plain build runs it";
  onSmallDisk(48 << 20, [&](const std::string& folder, zqqschema::QueueTestServer& server) {
    constexpr const char* kReason = "database or disk is full (free space below DISK_RESERVE_BYTES 8388608";
    zqdb::DbServer& admin = server.admin();
    zqdb::DbStatus big = zqqschema::createTableQueue(admin, "BIG", {20000});
    EXPECT_NE(big.text.find(kReason), std::string::npos) << big.text;
    EXPECT_FALSE(zqqschema::dropTableQueue(admin, "BIG").ok()) << "no queue BIG was left behind";
    EXPECT_GE(zqplatform::freeBytesBeside(server.server()), zqdb::DbConnection::kDefaultDiskReserveBytes);

    std::unique_ptr<DbmsSession> session = logOnTo(server);
    ASSERT_TRUE(session && session->ok());
    std::unique_ptr<VQueue> orders(CreateQueue("ORDERS", session.get(), kDbmsOracle, 0));
    ASSERT_NE(orders, nullptr);
    std::string body(3000, 'm');
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(orders->put(body.data(), static_cast<int>(body.size())), 1) << orders->errorText();
      ASSERT_EQ(session->commitTransaction(nullptr), 1);
    }
    ASSERT_NE(orders->get(), nullptr) << orders->errorText();
    ASSERT_EQ(session->commitTransaction(nullptr), 1);
    ASSERT_TRUE(zqqschema::dropTableQueue(admin, "WAITING").ok());

    const std::string filler = fillBelowTheReserve(folder, server), another = folder + "/another.db";
    ASSERT_FALSE(filler.empty());
    struct Command {
      const char* name;
      std::function<zqdb::DbStatus()> run;
    };
    const Command adding[] = {
        {"create-queue", [&] { return zqqschema::createTableQueue(admin, "SMALL", {10}); }},
        {"run-sql", [&] { return admin.runSqlText("CREATE TABLE NOTES (NOTE VARCHAR(20))"); }},
        {"add-user", [&] { return admin.addUser("OTHER", "a password"); }},
        {"grant-role", [&] { return admin.grantRole(zqqschema::QueueTestServer::kUser, "READER"); }},
        {"set-setting", [&] { return admin.setSetting("BUSY_TIMEOUT_MS", "5000"); }},
        {"create", [&] {
           std::unique_ptr<zqdb::DbServer> made;
           zqdb::ServerOptions options;
           options.passwordIterations = zqdb::PasswordHash::kMinimumIterations;
           return zqdb::DbServer::create(another, options, &made);
         }},
    };
    for (const Command& command : adding) {
      const zqdb::DbStatus refused = command.run();
      EXPECT_NE(refused.text.find(kReason), std::string::npos) << command.name << ": " << refused.text;
    }
    for (const char* suffix : {"", "-wal", "-shm", "-lock"})
      EXPECT_FALSE(std::filesystem::exists(another + suffix)) << "a refused create left " << another << suffix;
    EXPECT_EQ(orders->put(body.data(), static_cast<int>(body.size())), 0);
    session->rollbackTransaction(nullptr);
    zqqschema::TableQueueHead head;
    ASSERT_TRUE(zqqschema::tableQueueHead(admin, "ORDERS", 0, zqqschema::HeadAction::kDelete, "", &head).ok());
    EXPECT_TRUE(head.found);
    ASSERT_NE(orders->get(), nullptr) << orders->errorText();
    ASSERT_EQ(session->commitTransaction(nullptr), 1);
    EXPECT_EQ(orders->get(), nullptr);
    ASSERT_EQ(session->commitTransaction(nullptr), 1);

    ASSERT_EQ(::unlink(filler.c_str()), 0);
    std::this_thread::sleep_for(zqplatform::RoomCheck::kInterval + std::chrono::milliseconds(20));
    for (const Command& command : adding) {
      const zqdb::DbStatus done = command.run();
      EXPECT_TRUE(done.ok()) << command.name << ": " << done.text;
    }
    ASSERT_EQ(orders->put(body.data(), static_cast<int>(body.size())), 1) << orders->errorText();
    ASSERT_EQ(session->commitTransaction(nullptr), 1);
  });
}

// Runs one statement on a server's file through a connection of its own;
// its first column of its first row, "none" when it gives no row.
std::string onTheFile(const std::string& path, const char* sql) {
  sqlite3* file = nullptr;
  sqlite3_stmt* statement = nullptr;
  std::string answer = "none";
  if (sqlite3_open(path.c_str(), &file) == SQLITE_OK && sqlite3_prepare_v2(file, sql, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
    answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(file);
  return answer;
}

// A server made before the list of its schema's names was kept, on a disk
// of 48 MB that another program's file has filled below the reserve. Its
// first opening cannot write the list there, and the admin program opens
// it without it: head shows the message at the head and deletes it,
// drop-queue drops a queue, and a command that adds is refused with the
// reserve's reason. Once the other file is gone, the next command that adds
// gives the file its list.
TEST(TableQueueOnASmallDisk, TheAdminProgramOpensAnOlderServerBelowItsReserve) {
  onSmallDisk(48 << 20, [&](const std::string& folder, zqqschema::QueueTestServer& server) {
    constexpr const char* kReason = "database or disk is full (free space below DISK_RESERVE_BYTES 8388608";
    constexpr const char* kListed = "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ZQDB_SCHEMA_OBJECT'";
    auto zqdbadmin = [&](const std::string& arguments) {
      std::string commandLine = ZQDBADMIN_PROGRAM;
      commandLine += ' ';
      commandLine += arguments;
      commandLine += " 2>&1";
      return zqtest::programOutput(commandLine);
    };
    std::unique_ptr<DbmsSession> session = logOnTo(server);
    ASSERT_TRUE(session && session->ok());
    std::unique_ptr<VQueue> orders(CreateQueue("ORDERS", session.get(), kDbmsOracle, 0));
    ASSERT_NE(orders, nullptr);
    for (std::string body : {"one", "two"}) {
      ASSERT_EQ(orders->put(body.data(), static_cast<int>(body.size())), 1) << orders->errorText();
      ASSERT_EQ(session->commitTransaction(nullptr), 1);
    }
    EXPECT_EQ(onTheFile(server.server(), "DROP TABLE ZQDB_SCHEMA_OBJECT"), "none");
    ASSERT_EQ(onTheFile(server.server(), kListed), "0");
    const std::string filler = fillBelowTheReserve(folder, server);
    ASSERT_FALSE(filler.empty());

    const std::string& path = server.server();
    const std::string shown = zqdbadmin("head " + path + " ORDERS 0");
    EXPECT_NE(shown.find("the message at slot"), std::string::npos) << shown;
    const std::string deleted = zqdbadmin("head " + path + " ORDERS 0 delete");
    EXPECT_NE(deleted.find("zqdbadmin: deleted the message at slot"), std::string::npos) << deleted;
    EXPECT_EQ(zqdbadmin("drop-queue " + path + " WAITING"), "");
    const std::string refused = zqdbadmin("set-setting " + path + " BUSY_TIMEOUT_MS 5000");
    EXPECT_EQ(refused.rfind("failed: ", 0), 0u) << refused;
    EXPECT_NE(refused.find(kReason), std::string::npos) << refused;
    EXPECT_EQ(onTheFile(path, kListed), "0");
    EXPECT_EQ(onTheFile(path, "SELECT COUNT(*) FROM ZQQ_CHARSTCS WHERE QUE_NAME = 'WAITING'"), "0");
    ZqmsgStruct* got = orders->get();
    ASSERT_NE(got, nullptr) << orders->errorText();
    EXPECT_EQ(std::string(got->data, static_cast<size_t>(got->length)), "two");
    ASSERT_EQ(session->commitTransaction(nullptr), 1);

    ASSERT_EQ(::unlink(filler.c_str()), 0);
    std::this_thread::sleep_for(zqplatform::RoomCheck::kInterval + std::chrono::milliseconds(20));
    EXPECT_EQ(zqdbadmin("set-setting " + path + " BUSY_TIMEOUT_MS 5000"), "");
    EXPECT_EQ(onTheFile(path, kListed), "1");
    EXPECT_EQ(onTheFile(path, "SELECT COUNT(*) FROM ZQDB_SCHEMA_OBJECT WHERE OBJECT_NAME = 'ZQQ_SLOT'"), "1");
  });
}

// Gets in a unit, then the disk full to the last byte: the rollback needs
// no room and succeeds, a commit after it takes nothing, and once there is
// room a fresh session gets every message.
TEST(TableQueueOnASmallDisk, RollsBackOnAFullDiskAndCommitsNothingItRolledBack) {
  onSmallDisk(48 << 20, [&](const std::string& folder, zqqschema::QueueTestServer& server) {
    Ends orders;
    ASSERT_NO_FATAL_FAILURE(openOrders(server, &orders));
    std::unique_ptr<DbmsSession>& producer = orders.producer;
    std::unique_ptr<DbmsSession>& consumer = orders.consumer;
    std::unique_ptr<VQueue>& out = orders.out;
    std::unique_ptr<VQueue>& in = orders.in;
    for (std::string body : {"one", "two", "three"}) {
      ASSERT_EQ(out->put(body.data(), static_cast<int>(body.size())), 1) << out->errorText();
      ASSERT_EQ(producer->commitTransaction(nullptr), 1);
    }
    for (const char* expected : {"one", "two"}) {
      ZqmsgStruct* got = in->get();
      ASSERT_NE(got, nullptr) << in->errorText();
      EXPECT_EQ(std::string(got->data, static_cast<size_t>(got->length)), expected);
    }

    const std::string filler = zqtest::fillDisk(folder);
    ASSERT_LT(zqplatform::freeBytesBeside(server.server()), 4096);
    EXPECT_EQ(consumer->rollbackTransaction(nullptr), 1);
    EXPECT_EQ(consumer->commitTransaction(nullptr), 1);
    ASSERT_EQ(::unlink(filler.c_str()), 0);

    std::unique_ptr<DbmsSession> drain = logOnTo(server);
    ASSERT_TRUE(drain && drain->ok());
    std::unique_ptr<VQueue> all(CreateQueue("ORDERS", drain.get(), kDbmsOracle, 0));
    ASSERT_NE(all, nullptr);
    for (const char* expected : {"one", "two", "three"}) {
      ZqmsgStruct* got = all->get();
      ASSERT_NE(got, nullptr) << expected << " " << all->errorText();
      EXPECT_EQ(std::string(got->data, static_cast<size_t>(got->length)), expected);
    }
    EXPECT_EQ(all->get(), nullptr);
    EXPECT_EQ(drain->commitTransaction(nullptr), 1);
  });
}

}  // namespace
