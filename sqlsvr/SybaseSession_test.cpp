/*
 * Logs sessions on to a test server that the fixture holds, then reads back what each session
 * shows of itself: ok(), its error records, its pending messages and its connection's packet size.
 * A session logs on inside its constructor, so environment variables and server settings have to
 * be in place before open() is called. The message callbacks are called directly with hand-filled
 * structures, while transactions are judged from the server's side by its count of committed rows.
 */
#include "sqlsvr/SybaseSession.h"

#include <stdlib.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "platform/dbserver/DbServer.h"
#include "sqlsvr/CtlUtil.h"
#include "testsupport/SessionTestServer.h"

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv {
 public:
  // A null value unsets the variable for the scope. The old value is copied, because the pointer
  // getenv returns may not survive the setenv or unsetenv below.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    // The comma keeps both assignments under the one condition; hadOld_ tells a variable that was
    // set but empty from one that was not set.
    if (old != nullptr) old_ = old, hadOld_ = true;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that did not exist before is removed again rather than left empty, so the next case
  // of a loop starts from the same environment.
  ~ScopedEnv() {
    if (hadOld_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::string old_;
  bool hadOld_ = false;
};

class SybaseSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.ok()); }

  // A null passwd stands for the server's own password, so an empty string can still be passed as
  // a password of its own.
  std::unique_ptr<SybaseSession> open(const char* dbName = "", const char* passwd = nullptr) {
    return std::make_unique<SybaseSession>(server_.server().c_str(), SessionTestServer::kUser,
                                           passwd != nullptr ? passwd : server_.password().c_str(), dbName);
  }

  // Asks the library for the size in force on the connection, which after refusals is lower than
  // the one first tried. The session must have its command handle.
  static CS_INT packetSize(SybaseSession& session) {
    CS_INT size = 0;
    ct_con_props(ctlCommandConnection(session.command()), CS_GET, CS_PACKETSIZE, &size, sizeof size, nullptr);
    return size;
  }

  // A missing record gives "(none)", so a comparison fails with a readable text instead of
  // following a null pointer.
  static std::string codeOf(const SybaseSession& session, int i) {
    const ZQDBError* error = session.errorAt(i);
    return error != nullptr ? error->sqlState().data() : "(none)";
  }

  // A second server setting or user, made through the server's admin.
  void admin(const std::function<zqdb::DbStatus(zqdb::DbServer&)>& change) {
    // The handle lives only for this call, so it is gone before the test opens its session. A
    // failed ASSERT leaves just this helper, and the calling test goes on with the failure noted.
    std::unique_ptr<zqdb::DbServer> opened;
    ASSERT_TRUE(zqdb::DbServer::open(server_.server(), &opened).ok());
    ASSERT_TRUE(change(*opened).ok());
  }

  SessionTestServer server_;
};

TEST_F(SybaseSessionTest, FirstPacketSizeComesFromTheSetting) {
  struct Case {
    const char* setting;
    CS_INT firstSize;  // 0: nothing is tried
  };
  // A usable setting is rounded down to a multiple of 512: 3000 holds five of them, giving 2560,
  // and 1000 holds one. 511 holds none, so no log-on is tried; an unset or non-numeric setting
  // falls back to 3072.
  const Case cases[] = {{nullptr, 3072}, {"many", 3072}, {"1000", 512}, {"3000", 2560}, {"511", 0}};
  for (const Case& c : cases) {
    ScopedEnv size("ZQ_SYB_PACKETSIZE", c.setting);
    std::unique_ptr<SybaseSession> session = open();
    SCOPED_TRACE(c.setting != nullptr ? c.setting : "unset");
    if (c.firstSize == 0) {
      EXPECT_EQ(session->ok(), 0);
      // With no log-on tried there is no message to turn into a record, so the single "No Error"
      // record is what remains although the session is not ok.
      ASSERT_EQ(session->errorCount(), 1);
      EXPECT_EQ(codeOf(*session, 0), "0");
      EXPECT_STREQ(session->errorAt(0)->dbErrorText().data(), "No Error");
      continue;
    }
    ASSERT_EQ(session->ok(), 1);
    EXPECT_EQ(session->dbmsType(), 1);
    EXPECT_EQ(packetSize(*session), c.firstSize);
  }
}

TEST_F(SybaseSessionTest, RefusedPacketSizesAreLoweredWithAWarning) {
  // With a limit of 2048 the sizes 3072 and 2560 are refused and the third try succeeds, each step
  // being 512 lower.
  admin([](zqdb::DbServer& server) { return server.setSetting("MAX_PACKET_SIZE", "2048"); });
  std::unique_ptr<SybaseSession> session = open();
  ASSERT_EQ(session->ok(), 1);
  EXPECT_EQ(packetSize(*session), 2048);
  // Refusals that a later size makes good leave no error record; they show only in the server's
  // log.
  EXPECT_EQ(session->errorCount(), 0);
  std::string log = server_.log();
  size_t first = log.find("Packet size 3072 failed.  Trying 2560");
  size_t second = log.find("Packet size 2560 failed.  Trying 2048");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_NE(second, std::string::npos) << log;
  EXPECT_LT(first, second);
}

TEST_F(SybaseSessionTest, ConnectDataRules) {
  // The user's password is exactly one blank, so the log-on with "" below succeeds only if the
  // session replaces it.
  admin([](zqdb::DbServer& server) { return server.addUser("BLANKPW", " "); });
  std::unique_ptr<SybaseSession> blank = std::make_unique<SybaseSession>(server_.server().c_str(), "BLANKPW", "", "");
  EXPECT_EQ(blank->ok(), 1) << "an empty password goes as one blank";

  ScopedEnv defaultServer("ZQ_DEFAULT_DBSERVER", server_.server().c_str());
  EXPECT_EQ(SybaseSession("null", SessionTestServer::kUser, server_.password().c_str(), "").ok(), 1);

  EXPECT_EQ(SybaseSession(server_.server().c_str(), "", "x", "").ok(), 0) << "no user id, no connect";

  std::unique_ptr<SybaseSession> wrong = open("", "wrong");
  EXPECT_EQ(wrong->ok(), 0);
  ASSERT_GE(wrong->errorCount(), 1);
  // The server's message number lands in the SQL state, while the field named dbErrorNumber holds
  // the fixed word "SYBASE".
  EXPECT_EQ(codeOf(*wrong, 0), "4510");
  EXPECT_STREQ(wrong->errorAt(0)->dbErrorNumber().data(), "SYBASE");
}

TEST_F(SybaseSessionTest, DatabaseNamesReachUseOnlyAsIdentifiers) {
  std::unique_ptr<SybaseSession> own = open("sessions");
  EXPECT_EQ(own->ok(), 1);
  EXPECT_EQ(own->hasMessages(), 0) << "the database change is not a message";
  EXPECT_EQ(own->errorCount(), 0);

  std::unique_ptr<SybaseSession> unknown = open("elsewhere");
  // The log-on data are good here, so the failed database change alone is enough to make the
  // session not ok.
  EXPECT_EQ(unknown->ok(), 0);
  ASSERT_EQ(unknown->errorCount(), 1);
  EXPECT_EQ(codeOf(*unknown, 0), "5710");

  // A name that is no identifier never reaches the server; the session
  // names it and the form a name takes.
  std::unique_ptr<SybaseSession> injected = open("sessions select 1");
  // Statements may follow one another without a separator, so this text, if sent, would run on
  // into a second statement.
  EXPECT_EQ(injected->ok(), 0);
  ASSERT_EQ(injected->errorCount(), 1);
  EXPECT_EQ(codeOf(*injected, 0), "0008") << "not a message of the server";
  EXPECT_STREQ(injected->errorAt(0)->dbErrorText().data(),
               "database name 'sessions select 1' is not a name of the server: a letter or '_', then letters, "
               "digits, '_', '$' or '#', at most 30 characters");
}

TEST_F(SybaseSessionTest, ServerMessagesWaitUnlessTheFirstIsInformational) {
  std::unique_ptr<SybaseSession> session = open();
  CtConnection* connection = ctlCommandConnection(session->command());
  // Zeroing makes every text field an empty string; with no procedure name set, the [procedure]
  // part is left out of the text.
  CtServerMessage message{};
  message.severity = 10;
  // Number 5701 at severity 10 is dropped altogether, neither kept pending nor recorded.
  message.msgnumber = 5701;
  EXPECT_EQ(sybaseServerMessage(nullptr, connection, &message), CS_SUCCEED);
  EXPECT_EQ(session->hasMessages(), 0);
  EXPECT_EQ(session->errorCount(), 0);

  // Same severity, another number: with nothing pending, this message becomes a record without a
  // call of setError().
  message.msgnumber = 123;
  std::strcpy(message.text, "note");
  std::strcpy(message.svrname, "srv");
  sybaseServerMessage(nullptr, connection, &message);
  ASSERT_EQ(session->errorCount(), 1) << "recorded at once";
  EXPECT_EQ(codeOf(*session, 0), "123");
  EXPECT_STREQ(session->errorAt(0)->dbErrorText().data(),
               "CTLIB MSG: [msgno] 123 [severity] 10 [msg] note [server] srv ");

  // The record made above has to go, or the counts below would include it.
  session->clearErrors();
  // Severity 16 is not informational, so the message stays pending until setError() is called.
  message.severity = 16;
  message.msgnumber = 456;
  std::strcpy(message.proc, "P");
  message.proclen = 1;
  sybaseServerMessage(nullptr, connection, &message);
  EXPECT_EQ(session->errorCount(), 0);
  ASSERT_EQ(session->hasMessages(), 1);
  EXPECT_STREQ(session->messageText(0), "CTLIB MSG: [msgno] 456 [severity] 16 [msg] note [server] srv [procedure] P ");
  CtClientMessage client{};
  // The number packs four bytes: the lowest is the message number, 44, and the one above it the
  // severity, 5. The upper two, 1 and 2, do not appear in the expected text.
  client.msgnumber = (1 << 24) | (2 << 16) | (5 << 8) | 44;
  std::strcpy(client.msgstring, "gone");
  sybaseClientMessage(nullptr, connection, &client);
  // Pending messages become records in order of arrival, so the server's 456 is record 0 and the
  // client's 44 is record 1.
  session->setError("here", 7);
  ASSERT_EQ(session->errorCount(), 2);
  EXPECT_EQ(codeOf(*session, 1), "44");
  EXPECT_STREQ(session->errorAt(1)->dbErrorText().data(), "CTLIB ERR: [db errno] 44 [db error] gone [severity] 5 ");
  EXPECT_EQ(session->hasMessages(), 0);
}

TEST_F(SybaseSessionTest, SessionsByNameFromTheConfigurationFile) {
  ScopedEnv path("ZQ_CONFIG_FILE_PATH", server_.folder().c_str());
  // A line holds session name, server, user, encoded password and database, separated by colons;
  // the line starting with # must not be taken for a session.
  server_.writeFile("sqlsvses.crypt", "# sessions\nMAIN:" + server_.server() + ":" + SessionTestServer::kUser + ":" +
                                          SessionTestServer::encode(server_.password()) + ":sessions\n");
  SybaseSession byName("MAIN", nullptr);
  EXPECT_EQ(byName.ok(), 1);
  // An unknown name leaves no connect data, so no log-on takes place and there is no command
  // handle.
  SybaseSession missing("OTHER", nullptr);
  EXPECT_EQ(missing.ok(), 0);
  EXPECT_EQ(missing.command(), nullptr);
}

TEST_F(SybaseSessionTest, TransactionsRunOnTheCommandHandle) {
  std::unique_ptr<SybaseSession> session = open();
  ASSERT_EQ(session->beginTransaction(nullptr), 1);
  ASSERT_EQ(ctlExecute(session->command(), "insert into T values (1)"), 1);
  // The count covers committed rows only, so it stays 0 while the insert is still open and also
  // after the rollback.
  EXPECT_EQ(server_.committedRows(), 0);
  ASSERT_EQ(session->rollbackTransaction(nullptr), 1);
  EXPECT_EQ(server_.committedRows(), 0);
  // An empty transaction name is accepted just as null is.
  ASSERT_EQ(session->beginTransaction(""), 1);
  ASSERT_EQ(ctlExecute(session->command(), "insert into T values (2)"), 1);
  ASSERT_EQ(session->commitTransaction(nullptr), 1);
  // One row, not two: the rolled-back insert did not come back with this commit.
  EXPECT_EQ(server_.committedRows(), 1);
  EXPECT_EQ(session->commitTransaction("x; drop"), 0) << "a name that is not an identifier is not sent";

  // Dropping the command handle is what turns connected(), ok() and the commit to 0; the connect
  // data stay, so connect() needs no arguments.
  session->disconnect();
  EXPECT_EQ(session->connected(), 0);
  EXPECT_EQ(session->ok(), 0);
  EXPECT_EQ(session->commitTransaction(nullptr), 0);
  EXPECT_EQ(session->connect(), 1) << "logs on again with the kept data";
}

}  // namespace
