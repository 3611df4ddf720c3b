/*
 * Runs database sessions against a SessionTestServer and checks what callers see: state flags,
 * error records, the ways to open a session, and the monitor pool's commit counter. The fixture
 * sets the environment before a test opens its sessions and removes its settings afterwards. Most
 * tests get a session from open() or a factory, while the first builds DbmsSession objects
 * directly to reach the constructor's refusals. Rows are inserted through the native cursor below
 * the session, so that commits and rollbacks have something to act on.
 */
#include "sqlapi/DbmsSession.h"

#include <stdlib.h>

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "oracle/OraLogon.h"
#include "queue/qmon/src/ZQQMTransPool.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsType.h"
#include "testsupport/SessionTestServer.h"

namespace {

class DbmsSessionTest : public ::testing::Test {
 protected:
  // The variables are set before any session is opened. TearDown removes the two set here, so they
  // do not leak into later tests of the same process.
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    setenv("ZQ_CONFIG_FILE_PATH", server_.folder().c_str(), 1);
    setenv("ZQQ_MONITOR", "ON", 1);
    unsetenv("ZQQ_MONITOR_INTERVAL");
  }
  void TearDown() override {
    unsetenv("ZQ_CONFIG_FILE_PATH");
    unsetenv("ZQQ_MONITOR");
  }

  // Only the password and the type vary. A wrong password therefore gives a session whose logon
  // fails while its other connect data is good.
  std::unique_ptr<DbmsSession> open(const std::string& password, int type = kDbmsOracle) {
    return std::unique_ptr<DbmsSession>(
        OpenDbmsSession(server_.server().c_str(), SessionTestServer::kUser, password.c_str(), "db", type));
  }
  // Works on the session's own cursor, so the row belongs to the session's open unit of work and
  // stays uncommitted until the test ends it. The cast holds only for an Oracle session, whose
  // handle is an OraLogon. The OCI calls answer 0 for success, which is turned into 1 here.
  static int insertRow(DbmsSession& session) {
    OciCursor* cursor = static_cast<OraLogon*>(session.handle())->cursor;
    return oparse(cursor, "INSERT INTO T VALUES (1)", -1, 0, 2) == 0 && oexec(cursor) == 0 ? 1 : 0;
  }

  SessionTestServer server_;
};

// Each case is refused inside the constructor: 0001 for a type without an implementation, 0002 for
// a missing name, 0003 for a null handle, 0005 for missing connect data. The object must still
// answer its calls with neutral values and hold exactly one error that explains the refusal.
TEST_F(DbmsSessionTest, HandleRecordsItsOwnErrors) {
  // A bare nullptr would fit both the name and the handle constructor. The typed null selects the
  // name, and the casts to void* in the table select the handle.
  const char* const kNull = nullptr;
  struct Case {
    const char* code;
    const char* message;
    std::unique_ptr<DbmsSession> session;
  };
  const std::string s = server_.server();
  const char* pw = server_.password().c_str();
  Case cases[] = {
      {"0001", "Unknown DbmsType in DbmsSession constructor", std::make_unique<DbmsSession>("S1", kDbmsQueueManager)},
      {"0001", "Unknown DbmsType in DbmsSession constructor",
       std::make_unique<DbmsSession>(s.c_str(), "SESSIONS", pw, "db", kDbmsSybase)},
      {"0001", "Unknown DbmsType in DbmsSession constructor",
       std::make_unique<DbmsSession>(static_cast<void*>(&server_), kDbmsReserved4)},
      {"0002", "NULL or empty session name in DbmsSession constructor", std::make_unique<DbmsSession>("", kDbmsOracle)},
      {"0002", "NULL or empty session name in DbmsSession constructor",
       std::make_unique<DbmsSession>(kNull, kDbmsOracle)},
      {"0003", "User specified NULL handle in DbmsSession constructor",
       std::make_unique<DbmsSession>(static_cast<void*>(nullptr), kDbmsOracle)},
      {"0005", "NULL/empty server, user, passwd, or db string in DbmsSession constructor",
       std::make_unique<DbmsSession>(s.c_str(), "SESSIONS", pw, "", kDbmsOracle)},
      {"0005", "NULL/empty server, user, passwd, or db string in DbmsSession constructor",
       std::make_unique<DbmsSession>(s.c_str(), "SESSIONS", kNull, "db", kDbmsOracle)},
  };
  // Taken by reference, as a Case owns its session and cannot be copied.
  for (Case& c : cases) {
    SCOPED_TRACE(c.message);
    DbmsSession& session = *c.session;
    EXPECT_EQ(session.ok(), 0);
    // -1 sets a refused session apart from one whose implementation answers, where
    // DbmsSessionImpl::notOk gives 1 or 0.
    EXPECT_EQ(session.notOk(), -1);
    EXPECT_EQ(session.connected(), 0);
    EXPECT_EQ(session.handle(), nullptr);
    EXPECT_EQ(session.mutex(), nullptr);
    EXPECT_EQ(session.dbmsType(), 0);
    EXPECT_EQ(session.connect(), 0);
    EXPECT_EQ(BeginDbmsTransaction(&session, nullptr), 0);
    // Still one record, so the failed connect and begin above added none. It is an ASSERT because
    // the lines below dereference the record.
    ASSERT_EQ(session.errorCount(), 1);
    const ZQDBError* error = session.errorAt(0);
    EXPECT_EQ(error->sqlState(), c.code);
    EXPECT_EQ(error->dbErrorNumber(), "DbmsSession");
    EXPECT_EQ(error->dbErrorText(), c.message);
    EXPECT_EQ(error->severity(), 2);
    EXPECT_NE(server_.log().find(std::string("SQLSTATE: ") + c.code + ", ERRNUM: DbmsSession, ERRTEXT: " + c.message),
              std::string::npos);

    EXPECT_EQ(session.hasErrors(), 1);
    EXPECT_STREQ(session.errorText(5), c.code);  // the own error whatever the index
    // The session's own error dumps as the bare message, without the file and line header that
    // DbmsSessionImpl::errorDump puts in front.
    EXPECT_STREQ(session.errorDump(0), c.message);

    session.setError("caller.cpp", 12);
    ASSERT_EQ(session.errorCount(), 1);  // replaces the earlier one
    EXPECT_EQ(session.errorAt(0)->sqlState(), "0006");
    EXPECT_EQ(session.errorAt(0)->dbErrorText(), "NULL pSes, cannot SetError");
    EXPECT_STREQ(session.errorAt(0)->file(), "caller.cpp");
    session.clearErrors();
    EXPECT_EQ(session.errorCount(), 0);
    EXPECT_EQ(session.hasErrors(), 0);
    EXPECT_EQ(session.errorText(0), nullptr);
    EXPECT_EQ(session.errorDump(0), nullptr);
  }
  EXPECT_NE(server_.log().find("SQLSTATE: 0006, ERRNUM: DbmsSession, ERRTEXT: NULL pSes, cannot SetError"),
            std::string::npos);
  // The queue manager's session never has a monitor pool.
  EXPECT_EQ(cases[0].session->transPool(), nullptr);
  // An unknown type other than the queue manager still gets a pool, even though the session itself
  // was refused.
  EXPECT_NE(cases[1].session->transPool(), nullptr);
}

// Records two errors and reads them back by position. Indexes -1 and 2 lie just outside the list
// 0..1 and must give null, not a neighbouring record.
TEST_F(DbmsSessionTest, ErrorListReadsTextsAndDumpsByIndex) {
  std::unique_ptr<DbmsSession> session = open(server_.password());
  ASSERT_EQ(session->ok(), 1);
  EXPECT_EQ(session->hasErrors(), 0);
  EXPECT_EQ(session->errorText(0), nullptr);
  // The first argument comes back from errorText; the second ends the dump, after the file and
  // line.
  session->setError("S1", "first text", "caller", "F.cpp", 12, 1);
  session->setError("S2", "second text", "caller", "G.cpp", 7, 2);
  EXPECT_EQ(session->hasErrors(), 1);
  EXPECT_STREQ(session->errorText(1), "S2");
  EXPECT_EQ(session->errorText(2), nullptr);
  EXPECT_EQ(session->errorText(-1), nullptr);
  EXPECT_STREQ(session->errorDump(0), " ------ file: F.cpp  line: 12 ------\nfirst text");
  EXPECT_EQ(session->errorDump(2), nullptr);
}

// Opens one session by configured name, one by connect data and one on a logon made by the test,
// then expects the same healthy state from all three.
TEST_F(DbmsSessionTest, OpensEachWay) {
  // The entry joins session name, server, user, encoded password and database with colons, in that
  // order.
  server_.writeFile("sqlsvses.crypt",
                    "S1:" + server_.server() + ":SESSIONS:" + SessionTestServer::encode(server_.password()) + ":db\n");
  std::unique_ptr<DbmsSession> byName(OpenDbmsSessionByName("S1", kDbmsOracle));
  std::unique_ptr<DbmsSession> byData = open(server_.password());

  // Both areas belong to the test and must stay alive as long as the session opened on them.
  OciLogon lda{};
  OciHostArea hda{};
  ASSERT_EQ(
      olog(&lda, &hda, SessionTestServer::kUser, -1, server_.password().c_str(), -1, server_.server().c_str(), -1, 0),
      0);
  std::unique_ptr<DbmsSession> byHandle(OpenDbmsSessionByHandle(&lda, kDbmsOracle));

  for (DbmsSession* session : {byName.get(), byData.get(), byHandle.get()}) {
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->ok(), 1);
    EXPECT_EQ(session->notOk(), 0);
    EXPECT_EQ(session->connected(), 1);
    EXPECT_EQ(session->dbmsType(), kDbmsOracle);
    EXPECT_NE(session->mutex(), nullptr);
    EXPECT_NE(session->transPool(), nullptr);
    EXPECT_EQ(session->errorCount(), 0);
  }
  EXPECT_EQ(byName->readConnectInfo("S1"), 1);
  EXPECT_EQ(byName->readConnectInfo("S2"), 0);
  // The session goes first, so that the logoff below shows its destructor left the caller's logon
  // open.
  byHandle.reset();
  EXPECT_EQ(ologof(&lda), 0);  // the caller's logon outlived the session
}

// The name and handle factories answer null and the transaction calls answer 0, but the connect
// data factory ends the process with status 255. EXPECT_EXIT runs that call in a child process, so
// the test itself goes on.
TEST_F(DbmsSessionTest, FactoriesRefuseMissingArguments) {
  EXPECT_EQ(OpenDbmsSessionByName(nullptr, kDbmsOracle), nullptr);
  EXPECT_EQ(OpenDbmsSessionByName("", kDbmsOracle), nullptr);
  EXPECT_EQ(OpenDbmsSessionByHandle(nullptr, kDbmsOracle), nullptr);
  EXPECT_EQ(BeginDbmsTransaction(nullptr, nullptr), 0);
  EXPECT_EQ(CommitDbmsTransaction(nullptr, nullptr), 0);
  EXPECT_EQ(RollbackDbmsTransaction(nullptr, nullptr), 0);
  // The process stops before any session is made: there is none to keep.
  EXPECT_EXIT((void)OpenDbmsSession(nullptr, "u", "p", "d", kDbmsOracle), ::testing::ExitedWithCode(255),
              "serverName != 0 && userID != 0 && passwd != 0");
}

// A failed logon still yields a session object, which carries the server's code: 1017 is Oracle's
// invalid user name or password.
TEST_F(DbmsSessionTest, WrongPasswordLeavesAnOracleError) {
  std::unique_ptr<DbmsSession> session = open("not-it");
  EXPECT_EQ(session->ok(), 0);
  ASSERT_EQ(session->errorCount(), 1);
  EXPECT_EQ(session->errorAt(0)->dbErrorNumber(), "ORACLE");
  EXPECT_EQ(session->errorAt(0)->sqlState(), "1017");
  session->clearErrors();
  EXPECT_EQ(session->errorCount(), 0);
}

// Follows the counter through three inserted rows: 0 after the refused commit, 1 and 2 after the
// successful ones, still 2 after the refused rollback, and 0 after the rollback that succeeds.
TEST_F(DbmsSessionTest, PoolHearsOnlyOfSuccessfulTransactions) {
  std::unique_ptr<DbmsSession> session = open(server_.password());
  ZQQMTransPool* pool = session->transPool();
  ASSERT_NE(pool, nullptr);
  ASSERT_TRUE(pool->enabled());

  EXPECT_EQ(BeginDbmsTransaction(session.get(), nullptr), 1);
  ASSERT_EQ(insertRow(*session), 1);
  // A named commit is refused and leaves the row pending. The unnamed commit that follows is the
  // one that writes it, hence one committed row.
  EXPECT_EQ(CommitDbmsTransaction(session.get(), "named"), 0);
  EXPECT_EQ(pool->commitsSinceSend(), 0);
  EXPECT_EQ(CommitDbmsTransaction(session.get(), nullptr), 1);
  EXPECT_EQ(pool->commitsSinceSend(), 1);
  EXPECT_EQ(server_.committedRows(), 1);

  ASSERT_EQ(insertRow(*session), 1);
  EXPECT_EQ(CommitDbmsTransaction(session.get(), nullptr), 1);
  ASSERT_EQ(insertRow(*session), 1);
  EXPECT_EQ(RollbackDbmsTransaction(session.get(), "named"), 0);
  EXPECT_EQ(pool->commitsSinceSend(), 2);
  EXPECT_EQ(RollbackDbmsTransaction(session.get(), nullptr), 1);
  EXPECT_EQ(pool->commitsSinceSend(), 0);
  // The third row was rolled back, so only the first two count.
  EXPECT_EQ(server_.committedRows(), 2);

  // A session whose logon failed commits nothing and tells the pool nothing.
  std::unique_ptr<DbmsSession> refused = open("not-it");
  EXPECT_EQ(CommitDbmsTransaction(refused.get(), nullptr), 0);
  EXPECT_EQ(refused->transPool()->commitsSinceSend(), 0);
}

}  // namespace
