// A server an earlier build made, whose user made keyed tables before the
// server recorded who makes each table: those tables keep their keys and
// rows, take no new key until the administrator records their maker with
// add-table-owner, and then take them as any table of that user does.
//
// The file (testdata/servers/keyed-tables-9f80580.db) was made by the
// build of commit 9f80580: its zqdbadmin made it, added the user APP and
// ran the script "CREATE TABLE SCHEMA_T (N NUMBER(10));"; a session of APP
// then made OLD_PARENT (ID INTEGER PRIMARY KEY, NAME VARCHAR2(20)),
// OLD_CHILD (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES OLD_PARENT
// (ID)) and OLD_PLAIN (ID INTEGER PRIMARY KEY), put the row 1 into
// OLD_PARENT and the row (10, 1) into OLD_CHILD, and committed; the log
// was then copied into the file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"
#include "testsupport/DbTestServer.h"
#include "testsupport/ProgramOutput.h"

namespace {

class OlderTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/zqolder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    server_ = folder_ + "/keyed.db";
    std::filesystem::copy_file(OLDER_SERVER_FILE, server_);
    std::filesystem::permissions(server_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The file's users get this run's password, which no source holds.
    setenv("ZQ_OLDER_TABLES_PASSWORD", zqdb::DbTestServer::password(), 1);
    ASSERT_EQ(zqdbadmin("set-password " + server_ + " APP --password-env ZQ_OLDER_TABLES_PASSWORD"), "");
    ASSERT_EQ(zqdbadmin("add-user " + server_ + " OTHER --password-env ZQ_OLDER_TABLES_PASSWORD"), "");
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // What the admin program wrote, its errors included ("failed: " first
  // when it failed).
  static std::string zqdbadmin(const std::string& arguments) {
    return zqtest::programOutput(std::string(ZQDBADMIN_PROGRAM) + " " + arguments + " 2>&1");
  }

  std::unique_ptr<zqdb::DbConnection> logOn(const char* user) {
    std::unique_ptr<zqdb::DbConnection> session;
    zqdb::DbStatus status = zqdb::DbConnection::logon(server_, user, zqdb::DbTestServer::password(), &session);
    EXPECT_TRUE(status.ok()) << status.text;
    return session;
  }

  struct Step {
    const char* sql;
    int code = 0;           // 0: succeeds
    const char* says = "";  // what the refusal's text holds
  };
  static void run(zqdb::DbConnection& session, std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
      zqdb::DbStatus status = session.execute(step.sql, {});
      EXPECT_EQ(status.code, step.code) << step.sql << ": " << status.text;
      EXPECT_NE(status.text.find(step.says), std::string::npos) << step.sql << ": " << status.text;
    }
  }

  std::string folder_;
  std::string server_;
};

TEST_F(OlderTablesTest, KeepTheirKeysAndTakeNewOnesOnceTheAdministratorRecordsTheirMaker) {
  const std::string older = "which no user is recorded to have made";
  const std::string named = "zqdbadmin add-table-owner SERVER USER OLD_PARENT";
  {
    std::unique_ptr<zqdb::DbConnection> app = logOn("APP");
    ASSERT_NE(app, nullptr);
    run(*app, {
                  {"INSERT INTO OLD_CHILD (ID, P_ID) VALUES (11, 1)"},
                  {"INSERT INTO OLD_CHILD (ID, P_ID) VALUES (12, 2)", zqdb::kParentMissing, "FOREIGN KEY"},
                  {"ALTER TABLE OLD_CHILD ADD COLUMN NOTE VARCHAR2(20)"},
                  {"ALTER TABLE OLD_PLAIN RENAME TO OLD_PLAIN2"},
                  {"ALTER TABLE OLD_PLAIN2 RENAME TO OLD_PLAIN"},
                  {"CREATE TABLE NEW_CHILD (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES OLD_PARENT (ID))",
                   zqdb::kInsufficientPrivileges, named.c_str()},
                  {"DROP TABLE OLD_CHILD"},
                  {"CREATE TABLE OLD_CHILD (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES OLD_PARENT (ID))",
                   zqdb::kInsufficientPrivileges, older.c_str()},
              });
    ASSERT_TRUE(app->rollback().ok());
  }
  // A command refused for one of its tables records none of them.
  const struct {
    std::string arguments;
    const char* says;
  } refused[] = {
      {"APP OLD_PLAIN SCHEMA_T", "SCHEMA_T is the schema's table"},
      {"APP OLD_PLAIN zqdb_user", "ZQDB_USER is the server's own table"},
      {"APP OLD_PLAIN sqlite_schema", "SQLITE_SCHEMA is the engine's own table"},
      {"APP OLD_PLAIN NOPE", "no table NOPE in the server's file"},
      {"NOBODY OLD_PLAIN", "no user NOBODY"},
  };
  for (const auto& command : refused) {
    const std::string answer = zqdbadmin("add-table-owner " + server_ + " " + command.arguments);
    EXPECT_EQ(answer.rfind("failed: ", 0), 0u) << command.arguments << ": " << answer;
    EXPECT_NE(answer.find(command.says), std::string::npos) << command.arguments << ": " << answer;
  }
  // A table named twice, in either case, is recorded and named once.
  EXPECT_EQ(zqdbadmin("add-table-owner " + server_ + " APP OLD_PARENT old_child OLD_PARENT old_parent"),
            "zqdbadmin: recorded APP as the maker of OLD_PARENT, old_child\n");
  const std::string again = zqdbadmin("add-table-owner " + server_ + " OTHER OLD_PARENT");
  EXPECT_NE(again.find("OLD_PARENT is recorded as made by APP"), std::string::npos) << again;

  std::unique_ptr<zqdb::DbConnection> app = logOn("APP");
  ASSERT_NE(app, nullptr);
  run(*app, {
                {"CREATE TABLE NEW_CHILD (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES OLD_PARENT (ID))"},
                {"INSERT INTO NEW_CHILD (ID, P_ID) VALUES (1, 1)"},
                {"DROP TABLE OLD_CHILD"},
                {"CREATE TABLE OLD_CHILD (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES OLD_PARENT (ID))"},
                {"CREATE TABLE PLAIN_CHILD (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES OLD_PLAIN (ID))",
                 zqdb::kInsufficientPrivileges, "OLD_PLAIN, which no user is recorded to have made"},
            });
  ASSERT_TRUE(app->commit().ok());
  std::unique_ptr<zqdb::DbConnection> other = logOn("OTHER");
  ASSERT_NE(other, nullptr);
  run(*other, {{"CREATE TABLE OTHER_CHILD (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES OLD_PARENT (ID))",
                zqdb::kInsufficientPrivileges, "another user's table OLD_PARENT"}});
}

}  // namespace
