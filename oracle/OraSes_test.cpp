/*
 * Drives OraSes against a throw-away database server that the fixture makes in a private folder.
 * Most tests log on through logOn(), run SQL straight on the session's cursor with run(), and then
 * compare the session's state, its recorded errors and the log. committedRows() counts from a
 * second connection, so work the session has not committed does not show. Logons by name find
 * their file through ZQ_CONFIG_FILE_PATH, which is set before each test and removed after it.
 */
#include "oracle/OraSes.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "testsupport/SessionTestServer.h"

namespace {

class OraSesTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so each starts with its own server, password
  // and empty table T. A failed assertion here skips the test's body.
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    setenv("ZQ_CONFIG_FILE_PATH", server_.folder().c_str(), 1);
  }
  // The variable belongs to the whole process and would otherwise point the next test at a folder
  // that is deleted with server_.
  void TearDown() override { unsetenv("ZQ_CONFIG_FILE_PATH"); }

  // Hands back a session even when the logon is refused, so the caller has to check ok() before
  // using the cursor.
  std::unique_ptr<OraSes> logOn(const std::string& password) {
    return std::make_unique<OraSes>(server_.server().c_str(), SessionTestServer::kUser, password.c_str(), "db");
  }
  // Runs a statement on the session's one cursor.
  static int run(OraSes& session, const char* sql) {
    // The cast relies on handle() being the session's OraLogon record. A refusal is only returned,
    // not recorded, so run() does not change errorCount(); nor does it commit.
    OciCursor* cursor = static_cast<OraLogon*>(session.handle())->cursor;
    if (oparse(cursor, sql, -1, 0, 2) != 0) return 0;
    return oexec(cursor) == 0 ? 1 : 0;
  }
  std::string line(const char* session, const std::string& password) {
    // Five fields parted by ':', as in "S1:/tmp/.../sessions.db:SESSIONS:PASSWORD:db".
    return std::string(session) + ":" + server_.server() + ":" + SessionTestServer::kUser + ":" + password + ":db\n";
  }

  SessionTestServer server_;
};

TEST_F(OraSesTest, OpensByNameThroughTheConfigurationFile) {
  struct Case {
    const char* what;
    const char* file;  // written in the configuration folder
    std::string text;
    const char* session;
    bool opens;
  };
  // Each byte becomes two letters, high half first: 'w' is 0x77, which gives 'H' (A plus 7) twice.
  const std::string good = SessionTestServer::encode(server_.password());
  const std::string bad = SessionTestServer::encode("wrong");
  // Lines that must be passed over carry the wrong password, so picking one of them shows as a
  // failed logon. S1 and S10 are tried both ways round because one name is the beginning of the
  // other.
  const Case cases[] = {
      {"encoded password", "sqlsvses.crypt", line("S1", good), "S1", true},
      {"plain password in the fall-back file", "sqlsvses.cfg", line("S1", server_.password()), "S1", true},
      {"S1 passes the line of S10", "sqlsvses.crypt", line("S10", bad) + line("S1", good), "S1", true},
      {"S10 passes the line of S1", "sqlsvses.crypt", line("S1", bad) + line("S10", good), "S10", true},
      {"first match wins", "sqlsvses.crypt", line("S1", bad) + line("S1", good), "S1", false},
      {"a line missing ':' is passed", "sqlsvses.crypt",
       "S1:" + server_.server() + ":SESSIONS:" + bad + "\n" + line("S1", good), "S1", true},
      {"no line of the session", "sqlsvses.crypt", line("S2", good), "S1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files go before each case; a sqlsvses.crypt left by the first case could open S1
    // without the fall-back file being read.
    std::filesystem::remove(server_.folder() + "/sqlsvses.crypt");
    std::filesystem::remove(server_.folder() + "/sqlsvses.cfg");
    server_.writeFile(c.file, c.text);
    OraSes session(c.session);
    EXPECT_EQ(session.ok(), c.opens ? 1 : 0);
    EXPECT_EQ(session.connected(), c.opens ? 1 : 0);
  }
}

TEST_F(OraSesTest, RefusesAConfigurationFileOthersMayRead) {
  // The line itself is good and only the mode differs from the other tests: 0644 lets group and
  // others read, where writeFile() gives 0600 by default.
  std::string path =
      server_.writeFile("sqlsvses.crypt", line("S1", SessionTestServer::encode(server_.password())), 0644);
  OraSes session("S1");
  EXPECT_EQ(session.ok(), 0);
  ASSERT_EQ(session.errorCount(), 1);
  EXPECT_EQ(session.errorAt(0)->sqlState(), "0007");
  EXPECT_GE(session.errorAt(0)->dbErrorText().index(path.c_str()), 0);
  EXPECT_NE(server_.log().find(path), std::string::npos);
}

TEST_F(OraSesTest, WrongPasswordIsRecordedAsAnOracleError) {
  std::unique_ptr<OraSes> session = logOn("not-the-password");
  EXPECT_EQ(session->ok(), 0);
  EXPECT_EQ(session->connected(), 0);
  EXPECT_EQ(session->notOk(), 0);  // the record exists; the logon failed
  ASSERT_EQ(session->errorCount(), 1);
  const ZQDBError* error = session->errorAt(0);
  // The Oracle code is read back through sqlState(), while dbErrorNumber() holds the originator's
  // name.
  EXPECT_EQ(error->sqlState(), "1017");
  EXPECT_EQ(error->dbErrorNumber(), "ORACLE");
  EXPECT_EQ(error->severity(), 2);
  EXPECT_NE(server_.log().find("WARN|"), std::string::npos);
  EXPECT_NE(server_.log().find("SQLSTATE: 1017, ERRNUM: ORACLE"), std::string::npos);
  // The password that was tried must not reach the log along with the error.
  EXPECT_EQ(server_.log().find("not-the-password"), std::string::npos);
}

TEST_F(OraSesTest, NullServerTriesNothing) {
  // User and password are right, so only the server name can stop the logon; the empty error list
  // shows that no server was asked.
  OraSes session("null", SessionTestServer::kUser, server_.password().c_str(), "db");
  EXPECT_EQ(session.ok(), 0);
  EXPECT_EQ(session.errorCount(), 0);
}

TEST_F(OraSesTest, DebugNeverShowsThePassword) {
  std::unique_ptr<OraSes> session = logOn(server_.password());
  ::testing::internal::CaptureStdout();
  session->debug();
  std::string shown = ::testing::internal::GetCapturedStdout();
  // The whole text is compared, so an added line would fail too. The password has 15 characters
  // (pw- and 12 letters) against 8 stars, so its length does not show either.
  EXPECT_EQ(shown, "OraSes.debug()\nServer: " + server_.server() + "\nUserId: SESSIONS\nPasswd: ********\n");

  // Null arguments stay null in the session, which gives the "is not set" form for all three
  // fields.
  OraSes none("null", nullptr, nullptr, "db");
  ::testing::internal::CaptureStdout();
  none.debug();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "OraSes.debug()\nServer is not set\nUserId is not set\nPasswd is not set\n");
}

TEST_F(OraSesTest, StatesFollowDisconnectAndReconnect) {
  std::unique_ptr<OraSes> session = logOn(server_.password());
  ASSERT_EQ(session->ok(), 1);
  EXPECT_EQ(session->dbmsType(), 3);
  EXPECT_EQ(session->setTCPNoDelay(1), -1);
  // Left uncommitted on purpose, so the count after disconnect() tells whether the row was dropped
  // or kept.
  ASSERT_EQ(run(*session, "INSERT INTO T VALUES (1)"), 1);

  session->disconnect();
  EXPECT_EQ(session->ok(), 0);
  EXPECT_EQ(session->connected(), 0);
  EXPECT_EQ(server_.committedRows(), 0);  // logging off dropped the open work

  // This works without new arguments because disconnect() keeps the server, user id and password.
  ASSERT_EQ(session->connect(), 1);
  EXPECT_EQ(session->ok(), 1);
  EXPECT_EQ(session->connected(), 1);
  ASSERT_EQ(run(*session, "INSERT INTO T VALUES (2)"), 1);
  // Connecting again ends the logon in use first.
  ASSERT_EQ(session->connect(), 1);
  EXPECT_EQ(session->ok(), 1);
  // Row 2 was still open when connect() was called again; a count of 0 shows it went with the
  // logon that was ended.
  EXPECT_EQ(server_.committedRows(), 0);
  EXPECT_EQ(session->errorCount(), 0);
}

TEST_F(OraSesTest, CommitAndRollback) {
  std::unique_ptr<OraSes> session = logOn(server_.password());
  ASSERT_EQ(session->ok(), 1);
  EXPECT_EQ(session->beginTransaction(""), 1);
  ASSERT_EQ(run(*session, "INSERT INTO T VALUES (1)"), 1);
  EXPECT_EQ(server_.committedRows(), 0);
  // The refused call must leave the row pending: the next commit, with an empty name, is the one
  // that brings the count to 1.
  EXPECT_EQ(session->commitTransaction("named"), 0);  // names are not supported
  EXPECT_EQ(session->commitTransaction(""), 1);
  EXPECT_EQ(server_.committedRows(), 1);

  ASSERT_EQ(run(*session, "INSERT INTO T VALUES (2)"), 1);
  EXPECT_EQ(session->rollbackTransaction("named"), 0);
  EXPECT_EQ(session->rollbackTransaction(""), 1);
  // Row 2 is already rolled back, so this commit has nothing to store. It still answers 1, and the
  // count stays at 1.
  EXPECT_EQ(session->commitTransaction(""), 1);
  EXPECT_EQ(server_.committedRows(), 1);
}

TEST_F(OraSesTest, ARefusedCommitRecordsTheServersErrorAndLogsIt) {
  std::unique_ptr<OraSes> session = logOn(server_.password());
  ASSERT_EQ(session->ok(), 1);
  // A deferred key is checked at commit, which the server then refuses.
  ASSERT_EQ(run(*session, "CREATE TABLE P (ID INTEGER PRIMARY KEY)"), 1);
  ASSERT_EQ(run(*session, "CREATE TABLE C (P_ID INTEGER REFERENCES P (ID) DEFERRABLE INITIALLY DEFERRED)"), 1);
  ASSERT_EQ(session->commitTransaction(""), 1);
  // P is empty, so 9 has no parent row; the insert passes all the same and the commit is what
  // fails.
  ASSERT_EQ(run(*session, "INSERT INTO C VALUES (9)"), 1);
  EXPECT_EQ(session->commitTransaction(""), 0);
  ASSERT_EQ(session->errorCount(), 1);
  EXPECT_EQ(session->errorAt(0)->sqlState(), "2291");
  EXPECT_GE(session->errorAt(0)->dbErrorText().index("parent key not found"), 0);
  EXPECT_NE(server_.log().find("SQLSTATE: 2291, ERRNUM: ORACLE"), std::string::npos) << server_.log();
  // The session stays logged on after the refusal, and its cursor still takes the rollback that
  // clears the pending row.
  EXPECT_EQ(session->rollbackTransaction(""), 1);
}

TEST_F(OraSesTest, ARefusedLogonKeepsTheServersReason) {
  // The user and password are right and the file exists, but 8192 bytes of 'x' are no database, so
  // the reason differs from that of a wrong password.
  std::string corrupt = server_.writeFile("corrupt.db", std::string(8192, 'x'));
  OraSes session(corrupt.c_str(), SessionTestServer::kUser, server_.password().c_str(), "db");
  EXPECT_EQ(session.ok(), 0);
  ASSERT_EQ(session.errorCount(), 1);
  EXPECT_GE(session.errorAt(0)->dbErrorText().index("file is not a database"), 0)
      << session.errorAt(0)->dbErrorText().data();
}

TEST_F(OraSesTest, CommitNeedsALogon) {
  std::unique_ptr<OraSes> session = logOn("wrong");
  // Removes the error of the failed logon, so that the final count covers just the two calls
  // below.
  session->clearErrors();
  EXPECT_EQ(session->commitTransaction(""), 0);
  // Commit stops at ok(), but rollback does not ask for it and gets as far as oparse on a cursor
  // that was not opened.
  EXPECT_EQ(session->rollbackTransaction(""), 0);
  EXPECT_EQ(session->errorCount(), 0);  // neither records an error
}

TEST_F(OraSesTest, ParseErrorReportsItsOffset) {
  std::unique_ptr<OraSes> session = logOn(server_.password());
  OciCursor* cursor = static_cast<OraLogon*>(session->handle())->cursor;
  ASSERT_NE(oparse(cursor, "SELECT A FROM T WHERE A = = 1", -1, 0, 2), 0);
  // Called by hand because the test ran oparse itself; the 7 must come back from line().
  session->setError("here.cpp", 7);
  ASSERT_EQ(session->errorCount(), 1);
  std::string message = session->errorAt(0)->dbErrorText().data();
  std::string tail = "Parse error offset: " + std::to_string(cursor->parseErrorOffset);
  EXPECT_NE(cursor->parseErrorOffset, 0);
  // Checked before the subtraction below, which would wrap round for a message shorter than the
  // tail.
  ASSERT_GE(message.size(), tail.size());
  EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
  EXPECT_EQ(session->errorAt(0)->line(), 7);
}

TEST_F(OraSesTest, WrapsTheCallersLogonAndLeavesIt) {
  OciLogon lda{};
  OciHostArea hda{};
  ASSERT_EQ(
      olog(&lda, &hda, SessionTestServer::kUser, -1, server_.password().c_str(), -1, server_.server().c_str(), -1, 0),
      0);
  {
    // The inner block destroys the session first, so the checks after it see what its destructor
    // left of the caller's logon.
    OraSes session(&lda);
    EXPECT_EQ(session.dbmsType(), 3);
    EXPECT_EQ(session.connected(), 1);
    EXPECT_EQ(session.ok(), 1);
    EXPECT_EQ(static_cast<OraLogon*>(session.handle())->lda, &lda);
    EXPECT_EQ(session.connect(), 0);  // nothing to log on with
  }
  OciCursor cursor{};
  // A new cursor opens on lda only while that logon is alive.
  EXPECT_EQ(oopen(&cursor, &lda, nullptr, -1, -1, nullptr, -1), 0);  // still logged on
  EXPECT_EQ(oclose(&cursor), 0);
  EXPECT_EQ(ologof(&lda), 0);
}

}  // namespace
