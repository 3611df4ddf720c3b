/*
 * Tests queue-manager sessions through DbmsSession and ZQDbms: which manager qinterop.cfg selects,
 * how a stopped manager or a dropped connection is reported, and how commit and rollback settle
 * puts. Where the general session does not show enough, a test casts down to QLVSes or
 * QLVConnection. The managers live in a throw-away folder and can be stopped and started during a
 * test.
 */
#include "queue/qlv/QLVSes.h"

#include <cstring>
#include <memory>
#include <string>

#include "interface/ZQDbms.h"
#include "interface/ZQQueue.h"
#include "queue/qlv/QLVConnection.h"
#include "queue/qlv/QLVQueue.h"
#include "queue/qlv/QLVTestSupport.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "sqlapi/QueueMonitorPool.h"

namespace {

using qlvtest::QueueManagerFolder;

// Opens no session in SetUp, so a test can first write qinterop.cfg or stop the manager.
class QLVSesTest : public QueueManagerFolder {
 protected:
  std::unique_ptr<DbmsSession> openSession() {
    return std::make_unique<DbmsSession>("ignored", static_cast<int>(kDbmsQueueManager));
  }

  static std::string managerOf(DbmsSession& session) {
    // The cast holds only for sessions opened with the queue-manager type, as openSession() does.
    return static_cast<QLVSes*>(session.impl())->queueManagerName();
  }
};

struct ManagerCase {
  const char* name;
  const char* file;  // null: no qinterop.cfg
  const char* manager;
};

class QueueManagerLine : public QLVSesTest, public ::testing::WithParamInterface<ManagerCase> {};

TEST_P(QueueManagerLine, NamesTheManagerTheSessionConnectsTo) {
  // The file must exist before the session does, because the session reads it while being
  // constructed.
  if (GetParam().file != nullptr) writeInterop(GetParam().file);
  std::unique_ptr<DbmsSession> session = openSession();
  EXPECT_EQ(managerOf(*session), GetParam().manager);
  EXPECT_EQ(session->ok(), 1);
  EXPECT_EQ(session->dbmsType(), kDbmsQueueManager);
}

// The single blank is the name for the default manager. In LastLineWins "nowhere" is read first
// and then replaced by QM2. In EmptyFieldsSkipped the line end is removed and the second colon
// skipped, which leaves QM2.
INSTANTIATE_TEST_SUITE_P(
    Interop, QueueManagerLine,
    ::testing::Values(
        ManagerCase{.name = "NoFile", .file = nullptr, .manager = " "},
        ManagerCase{.name = "NoLine", .file = "ORDERS:DEFAULT_CONTEXT\n", .manager = " "},
        ManagerCase{.name = "LastLineWins", .file = "QueueManager:nowhere\nQueueManager:QM2\n", .manager = "QM2"},
        ManagerCase{.name = "OtherCaseIgnored", .file = "queuemanager:QM2\n", .manager = " "},
        ManagerCase{.name = "ThirdFieldNotPartOfName", .file = "QueueManager:QM2:extra\n", .manager = "QM2"},
        ManagerCase{.name = "EmptyFieldsSkipped", .file = "QueueManager::QM2\r\n", .manager = "QM2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QLVSesTest, StoppedManagerLeavesASessionThatIsNotOkAndSaysWhy) {
  setAvailable(false);
  ZQDbms dbms;
  // Answers 1 although the manager is stopped, because a session object was made; only ok() tells
  // that it has no working connection.
  EXPECT_EQ(dbms.connect("any", 2), 1);
  EXPECT_EQ(dbms.ok(), 0);
  auto* session = static_cast<DbmsSession*>(dbms);
  ASSERT_NE(session, nullptr);
  // The constructor recorded this one error. The ok() call added none, since a connection object
  // exists.
  ASSERT_EQ(session->errorCount(), 1);
  const ZQDBError* error = session->errorAt(0);
  // The reason code is kept as the SQL state, and the DBMS name stands in the error-number field.
  EXPECT_STREQ(error->sqlState().data(), "2059");
  EXPECT_STREQ(error->dbErrorText().data(), "CC: 2, MQCC_FAILED RC: 2059, MQRC_Q_MGR_NOT_AVAILABLE");
  EXPECT_STREQ(error->dbErrorNumber().data(), QLVSes::kDbmsName);

  setAvailable(true);
  // The session kept the manager's name, so connecting again needs no arguments.
  EXPECT_EQ(dbms.connect(), 1);
  EXPECT_EQ(dbms.ok(), 1);
  delete session;
}

TEST_F(QLVSesTest, DisconnectDropsTheConnectionAndConnectMakesANewOne) {
  std::unique_ptr<DbmsSession> session = openSession();
  ASSERT_EQ(session->notOk(), 0);
  session->disconnect();
  EXPECT_EQ(session->notOk(), 1);
  EXPECT_EQ(session->connected(), 0);
  EXPECT_EQ(session->ok(), 0);
  // Asking ok() without a connection records this message, so the list has an entry to read.
  EXPECT_STREQ(session->errorAt(0)->dbErrorText().data(), QLVSes::kNoManager);
  EXPECT_EQ(session->commitTransaction(nullptr), 0);

  EXPECT_EQ(session->connect(), 1);
  EXPECT_EQ(session->notOk(), 0);
  EXPECT_NE(session->handle(), nullptr);
}

TEST_F(QLVSesTest, CommitAndBackOutSettleTheUnitOfWork) {
  defineQueue("ORDERS");
  std::unique_ptr<DbmsSession> session = openSession();
  // The second session has its own connection, so the depth is checked from outside the unit of
  // work under test.
  std::unique_ptr<DbmsSession> observer = openSession();
  QLVQueue queue("ORDERS", static_cast<QLVConnection*>(session->handle())->handle());
  QLVQueue watch("ORDERS", static_cast<QLVConnection*>(observer->handle())->handle());
  char data[] = "payload";

  EXPECT_EQ(session->beginTransaction(nullptr), 1);
  ASSERT_EQ(queue.put(data, 7), 1);
  EXPECT_EQ(session->rollbackTransaction(nullptr), 1);
  EXPECT_EQ(watch.depth(), 0);

  // No new begin is needed after the rollback: the next put starts the next unit of work.
  ASSERT_EQ(queue.put(data, 7), 1);
  EXPECT_EQ(session->commitTransaction(nullptr), 1);
  EXPECT_EQ(watch.depth(), 1);
}

TEST_F(QLVSesTest, RefusedCommitIsRecordedRefusedBackOutIsNot) {
  std::unique_ptr<DbmsSession> session = openSession();
  // Stopped only after connecting, so the calls below are refused by the manager and do not end at
  // the missing-connection check.
  setAvailable(false);
  // Counted just before the calls, so that earlier entries do not matter.
  int before = session->errorCount();
  EXPECT_EQ(session->rollbackTransaction(nullptr), 0);
  EXPECT_EQ(session->errorCount(), before);
  EXPECT_EQ(session->commitTransaction(nullptr), 0);
  EXPECT_EQ(session->errorCount(), before + 1);
  // The manager is available again before the session closes its connection at the end of the
  // test.
  setAvailable(true);
}

TEST_F(QLVSesTest, SecondBuildAnswersItsOwnTypeCodes) {
  EXPECT_TRUE(ZQDbms::isVandb(3));
  EXPECT_FALSE(ZQDbms::isVandb(1));
  EXPECT_TRUE(ZQQueue::isValidSessionType(2));
  EXPECT_FALSE(ZQQueue::isValidSessionType(1));
  // A queue-manager session has no monitor pool; a database session an inert one.
  EXPECT_EQ(openSession()->monitorPool(), nullptr);
  DbmsSession database("name", kDbmsSybase);
  ASSERT_NE(database.monitorPool(), nullptr);
  EXPECT_EQ(database.transPool(), nullptr);
  EXPECT_EQ(database.monitorPool()->onCommit(), 1);
}

}  // namespace
