/*
 * Checks the database handle first without a session, where operations answer 0 and leave an error
 * record, then against a server that the fixture holds anew for each test. SetUp() must write the
 * session file before a test body connects by the name S1. Copies of a handle share its error
 * record, but no handle owns its session, so a test that opens one ends with deleteSession() while
 * a handle still gives the pointer.
 */
#include "interface/ZQDbms.h"

#include <stdlib.h>

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "interface/InterfaceTestSupport.h"
#include "platform/oci/oci.h"
#include "sqlapi/DbmsSession.h"
#include "testsupport/SessionTestServer.h"

namespace {

constexpr const char* kGeneralText = "General DB Error.  Use DB Handle to get specific DBMS Error.";
constexpr const char* kNullText = "The underlying Pelvar Object pointer is NULL.";

// The sessions a handle opened stay the caller's.
void deleteSession(ZQDbms& dbms) { delete static_cast<DbmsSession*>(dbms); }

TEST(ZQDbmsWithoutSession, OperationsThroughTheCheckLeaveTheGeneralRecord) {
  ZQDbms dbms;
  EXPECT_EQ(static_cast<DbmsSession*>(dbms), nullptr);
  long code = 5;
  // Neither 5 nor "x" is the expected answer, so the checks prove that getError() writes 0 and
  // null even when it returns 0 for want of a record.
  const char* text = "x";
  EXPECT_EQ(dbms.getError(code, text), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(dbms.getErrorMsg(text), 0);

  int type = 42;
  void* handle = &type;
  // A braced list is evaluated from left to right, so the packet size call fails last and the
  // record read below is its own. A failing call must leave type and handle at their start values.
  const int results[] = {dbms.ok(),           dbms.connected(),    dbms.beginXact(),      dbms.commitXact(),
                         dbms.rollbackXact(), dbms.connect(),      dbms.lockMutex(),      dbms.unlockMutex(),
                         dbms.dbmsType(type), dbms.handle(handle), dbms.setTCPNoDelay(1), dbms.setDbPacketSize(4096)};
  for (int result : results) EXPECT_EQ(result, 0);
  EXPECT_EQ(type, 42);
  EXPECT_EQ(handle, &type);
  expectRecord(dbms, -1, kGeneralText);
  // Read twice: the getters leave the record as it is.
  expectRecord(dbms, -1, kGeneralText);
  EXPECT_EQ(dbms.getErrorMsg(text), 1);
  EXPECT_STREQ(text, kGeneralText);
  dbms.debug();
  dbms.disconnect();
}

TEST(ZQDbmsWithoutSession, NotOperatorKeepsTheApiCodeRecord) {
  ZQDbms dbms;
  // The operator answers 0 here and also for a good session further down, so only the record tells
  // the two apart.
  EXPECT_EQ(!dbms, 0);
  expectRecord(dbms, 1, kNullText);
}

TEST(ZQDbmsWithoutSession, TypeTestsOfThisBuild) {
  EXPECT_TRUE(ZQDbms::isVandb(1));
  EXPECT_FALSE(ZQDbms::isVandb(3));
  EXPECT_FALSE(ZQDbms::isVandb(6));
}

TEST(ZQDbmsWithoutSession, CopiesShareOneRecord) {
  auto first = std::make_unique<ZQDbms>();
  ZQDbms second(*first);
  ZQDbms third;
  third = *first;
  third = third;
  // One failure through the first handle is read through the other two; after the first is gone, a
  // call on the second changes the number from -1 to 1 for the third as well.
  EXPECT_EQ(first->ok(), 0);
  EXPECT_EQ(second.getErrorNo(), -1);
  EXPECT_EQ(third.getErrorNo(), -1);
  first.reset();
  // The shared implementation lives on with the handles left.
  EXPECT_EQ(!second, 0);
  EXPECT_EQ(third.getErrorNo(), 1);
}

class ZQDbmsOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    setenv("ZQ_CONFIG_FILE_PATH", server_.folder().c_str(), 1);
    server_.writeFile("sqlsvses.crypt", "S1:" + server_.server() +
                                            ":SESSIONS:" + SessionTestServer::encode(server_.password()) + ":db\n");
  }
  // The variable belongs to the whole process and would otherwise still name this server's folder
  // in later tests.
  void TearDown() override { unsetenv("ZQ_CONFIG_FILE_PATH"); }

  SessionTestServer server_;
};

TEST_F(ZQDbmsOnServer, ConnectDataLogOnAndDriveTheSession) {
  ZQDbms dbms(server_.server().c_str(), SessionTestServer::kUser, server_.password().c_str(), "db");
  ASSERT_NE(static_cast<DbmsSession*>(dbms), nullptr);
  EXPECT_EQ(dbms.connected(), 1);
  EXPECT_EQ(dbms.ok(), 1);
  EXPECT_EQ(!dbms, 0);
  int type = 0;
  EXPECT_EQ(dbms.dbmsType(type), 1);
  EXPECT_EQ(type, 3);
  void* handle = nullptr;
  EXPECT_EQ(dbms.handle(handle), 1);
  EXPECT_NE(handle, nullptr);
  // Refused even on an open session, which gives the record that the next success must drop.
  EXPECT_EQ(dbms.setDbPacketSize(4096), 0);
  expectRecord(dbms, -1, kGeneralText);
  // A success drops the record of the failure before it.
  EXPECT_EQ(dbms.beginXact(), 1);
  EXPECT_EQ(dbms.getErrorNo(), 0);
  EXPECT_EQ(dbms.commitXact(), 1);
  EXPECT_EQ(dbms.rollbackXact(), 1);

  dbms.disconnect();
  EXPECT_EQ(dbms.connected(), 0);
  expectRecord(dbms, -1, kGeneralText);
  // The handle still holds the session after disconnect(), so the call without arguments can open
  // it again.
  EXPECT_EQ(dbms.connect(), 1);
  EXPECT_EQ(dbms.connected(), 1);
  deleteSession(dbms);
}

TEST_F(ZQDbmsOnServer, WrongPasswordMakesASessionThatIsNotConnected) {
  ZQDbms dbms;
  EXPECT_EQ(dbms.connect(server_.server().c_str(), SessionTestServer::kUser, "wrong", "db"), 0);
  expectRecord(dbms, -1, kGeneralText);
  // A failed logon still leaves a session in the handle: its own error list has entries, and the
  // test has to delete it.
  DbmsSession* session = dbms;
  ASSERT_NE(session, nullptr);
  EXPECT_GT(session->errorCount(), 0);
  deleteSession(dbms);
}

TEST_F(ZQDbmsOnServer, SessionNameAndKind) {
  struct Case {
    const char* name;
    int kind;
    int connectResult;
    int okResult;
    int type;
  };
  // The two results differ only for kind 2, where connect() answers 1 because a session was made
  // and ok() answers 0. Kinds 7 and -1 open the same type 3 as 0 and 1.
  const Case cases[] = {
      {"S1", 0, 1, 1, 3},
      {"S1", 1, 1, 1, 3},
      {"S1", 7, 1, 1, 3},
      {"S1", -1, 1, 1, 3},
      // The queue-manager type is not built here: the session is made but
      // refuses to work.
      {"S1", 2, 1, 0, 0},
      {"", 0, 0, 0, 0},
      {nullptr, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.name ? c.name : "(null)") << " kind " << c.kind);
    ZQDbms dbms;
    EXPECT_EQ(dbms.connect(c.name, c.kind), c.connectResult);
    EXPECT_EQ(dbms.ok(), c.okResult);
    if (c.okResult == 0) expectRecord(dbms, -1, kGeneralText);
    int type = 0;
    (void)dbms.dbmsType(type);  // the type answered (left 0 without a session) is what each case checks
    EXPECT_EQ(type, c.type);
    if (c.kind == 2) {
      DbmsSession* session = dbms;
      ASSERT_EQ(session->errorCount(), 1);
      EXPECT_STREQ(session->errorAt(0)->dbErrorText().data(), "Unknown DbmsType in DbmsSession constructor");
    }
    deleteSession(dbms);
  }
}

TEST_F(ZQDbmsOnServer, ConstructorsOpenTheirSessions) {
  ZQDbms byName("S1", 0);
  EXPECT_EQ(byName.ok(), 1);
  ZQDbms missing("", 0);
  EXPECT_EQ(missing.getErrorNo(), 1);
  EXPECT_EQ(static_cast<DbmsSession*>(missing), nullptr);

  // Around a logon the application made and keeps.
  OciLogon lda{};
  OciHostArea hda{};
  ASSERT_EQ(
      olog(&lda, &hda, SessionTestServer::kUser, -1, server_.password().c_str(), -1, server_.server().c_str(), -1, 0),
      0);
  // Held by pointer so that the handle can be destroyed before the logon is closed: ologof() must
  // still answer 0 once session and handle are gone.
  auto aroundHandle = std::make_unique<ZQDbms>(&lda, 3);
  EXPECT_EQ(aroundHandle->ok(), 1);
  ZQDbms nullHandle(static_cast<void*>(nullptr), 3);
  EXPECT_EQ(nullHandle.getErrorNo(), -1);

  // Two separate handles now hold one session, so it is deleted once, through byName.
  ZQDbms adopted(static_cast<DbmsSession*>(byName));
  EXPECT_EQ(adopted.ok(), 1);
  EXPECT_EQ(static_cast<DbmsSession*>(adopted), static_cast<DbmsSession*>(byName));
  deleteSession(*aroundHandle);
  aroundHandle.reset();
  EXPECT_EQ(ologof(&lda), 0);
  deleteSession(byName);
}

// An application's own class sees every result through its check.
class CountingDbms : public ZQDbms {
 public:
  int failures = 0;

 protected:
  int RV(int result, int apiCode, const char* text) override {
    if (result == 0) ++failures;
    return ZQDbms::RV(result, apiCode, text);
  }
};

TEST_F(ZQDbmsOnServer, DerivedCheckSeesEveryResult) {
  CountingDbms dbms;
  EXPECT_EQ(dbms.ok(), 0);
  void* handle = nullptr;
  const CountingDbms& constDbms = dbms;
  EXPECT_EQ(constDbms.handle(handle), 0);
  // One failure from ok() and one from handle() through a const reference make 2; the successful
  // connect() adds none.
  EXPECT_EQ(dbms.failures, 2);
  EXPECT_EQ(dbms.connect("S1", 0), 1);
  EXPECT_EQ(dbms.failures, 2);
  deleteSession(dbms);
}

}  // namespace
