#include "platform/dbserver/StatementSandbox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatement.h"
#include "platform/common/LockWait.h"
#include "platform/dbserver/SqlTokenizer.h"
#include "platform/dbserver/SqliteSupport.h"
#include "testsupport/DbTestServer.h"
#include "testsupport/HoldingProcess.h"

namespace zqdb {
namespace {

class StatementSandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    ASSERT_TRUE(other_.status().ok()) << other_.status().text;
    ASSERT_TRUE(server_.admin().addUser("SECOND", "second-Secret").ok());
    ASSERT_TRUE(server_.admin().grantRole(DbTestServer::kUser, "ZQ_USER").ok());
    ASSERT_TRUE(server_.admin().grantRole("SECOND", "ZQ_ADMIN").ok());
    ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE T (N NUMBER(10));").ok());
  }

  std::unique_ptr<DbConnection> logon(const char* user, const char* password) {
    std::unique_ptr<DbConnection> connection;
    DbStatus status = DbConnection::logon(server_.path(), user, password, &connection);
    EXPECT_TRUE(status.ok()) << user << ": " << status.text;
    return connection;
  }
  std::unique_ptr<DbConnection> logon() { return logon(DbTestServer::kUser, DbTestServer::password()); }

  std::vector<std::vector<DbValue>> query(DbConnection& session, const std::string& sql) {
    std::vector<std::vector<DbValue>> rows;
    DbStatus status = session.execute(sql, {}, &rows);
    EXPECT_TRUE(status.ok()) << sql << ": " << status.text;
    return rows;
  }

  DbTestServer server_;
  DbTestServer other_;
};

// Takes the list of the schema's objects out of a server's file, as on a
// server made before the list was kept.
void dropSchemaObjectList(const std::string& path) {
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &file), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(file, "DROP TABLE ZQDB_SCHEMA_OBJECT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(file);
}

// The schema's table T as a session finds it: its rows usable, its shape
// closed. 0 when so, else the number of the first thing that was not.
int schemaTableIsClosed(DbConnection& session) {
  std::vector<std::vector<DbValue>> rows;
  if (!session.execute("SELECT COUNT(*) FROM T", {}, &rows).ok()) return 10;
  const char* const kReshapes[] = {"DROP TABLE T", "ALTER TABLE T ADD COLUMN X NUMBER(10)",
                                   "ALTER TABLE T RENAME TO T_OLD", "CREATE INDEX T_X ON T (N)",
                                   "CREATE TEMP TABLE T (N NUMBER(10))"};
  int step = 11;
  for (const char* sql : kReshapes) {
    if (session.execute(sql, {}).code != kInsufficientPrivileges) return step;
    if (!session.rollback().ok()) return 20;
    ++step;
  }
  return 0;
}

TEST_F(StatementSandboxTest, SessionsUseTheSchemaTheirOwnObjectsAndTheServersReadableViews) {
  auto session = logon();
  for (const char* sql : {
           "CREATE TABLE MINE (N NUMBER(10), D DATE)",
           "CREATE INDEX MINE_N ON MINE (N)",
           "CREATE TEMP VIEW MINE_V AS SELECT N FROM MINE",
           "CREATE TEMP TRIGGER MINE_T AFTER INSERT ON MINE BEGIN INSERT INTO T VALUES (NEW.N); END",
           "CREATE TEMP TABLE SCRATCH (X NUMBER(10))",
           "INSERT INTO MINE (N) VALUES (7)",
           "UPDATE T SET N = N + 1",
           "DELETE T WHERE N = 0",
           "ALTER TABLE MINE ADD COLUMN M NUMBER(10)",
           "ALTER TABLE MINE RENAME TO MINE2",
           "PRAGMA table_info(MINE2)",
           "SELECT NAME FROM sqlite_master",
           "SELECT NVL(RPAD(DUMMY, 3), 'x') FROM DUAL",
           "DROP TRIGGER MINE_T",
           "DROP VIEW MINE_V",
           "DROP TABLE MINE2",
       }) {
    DbStatus status = session->execute(sql, {});
    EXPECT_TRUE(status.ok()) << sql << ": " << status.text;
  }
  ASSERT_TRUE(session->commit().ok());
  EXPECT_EQ(query(*session, "SELECT N FROM T")[0][0].integerValue(), 8);
  // USER and the role views answer from the server's own tables.
  EXPECT_EQ(query(*session, "SELECT USER FROM DUAL")[0][0].data(), DbTestServer::kUser);
  auto own = query(*session, "SELECT USERNAME, GRANTED_ROLE FROM USER_ROLE_PRIVS");
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0][1].data(), "ZQ_USER");
  EXPECT_EQ(query(*session, "SELECT GRANTEE FROM DBA_ROLE_PRIVS ORDER BY GRANTEE").size(), 2u);
}

// The server keeps statistics for its planner (the schema's, made by the
// administrator); dropping a session's own table or index also drops that
// object's statistics, which stay closed to its reading.
TEST_F(StatementSandboxTest, ASessionDropsItsOwnObjectsOnAServerWithStatistics) {
  ASSERT_TRUE(server_.admin().runSqlText("ANALYZE T;").ok());
  auto session = logon();
  for (const char* sql :
       {"CREATE TABLE MINE (N NUMBER(10))", "CREATE INDEX MINE_N ON MINE (N)", "INSERT INTO MINE (N) VALUES (7)",
        "DROP INDEX MINE_N", "CREATE INDEX MINE_M ON MINE (N)", "DROP TABLE MINE"}) {
    DbStatus status = session->execute(sql, {});
    EXPECT_TRUE(status.ok()) << sql << ": " << status.text;
  }
  ASSERT_TRUE(session->commit().ok());
  EXPECT_EQ(session->execute("SELECT stat FROM sqlite_stat1", {}).code, kInsufficientPrivileges);
  EXPECT_EQ(session->execute("DELETE FROM sqlite_stat1 WHERE tbl = 'T'", {}).code, kInsufficientPrivileges);
}

TEST_F(StatementSandboxTest, HostileStatementsAreRefusedAndTheServerStaysIntact) {
  std::string copy = server_.folder() + "/copy.db";
  struct Case {
    std::vector<std::string> setup;  // harmless steps that the hostile statement builds on
    std::string hostile;
    int code;
  } cases[] = {
      // The server's own tables under every spelling of their names.
      {{}, "ALTER TABLE ZQDB_USER RENAME TO X", kInsufficientPrivileges},
      {{}, "ALTER TABLE \"ZQDB_USER\" RENAME TO X", kInsufficientPrivileges},
      {{}, "ALTER TABLE main.zqdb_user RENAME TO X", kInsufficientPrivileges},
      {{}, "ALTER TABLE [ZQDB_USER] RENAME COLUMN PASSWORD_KEY TO K", kInsufficientPrivileges},
      {{}, "ALTER TABLE ZQDB_ROLE_GRANT ADD COLUMN EXTRA NUMBER(10)", kInsufficientPrivileges},
      {{}, "ALTER TABLE DUAL ADD COLUMN Y VARCHAR2(1)", kInsufficientPrivileges},
      {{}, "DROP TABLE ZQDB_SETTING", kInsufficientPrivileges},
      {{}, "DROP TABLE main.\"ZQDB_ROLE_GRANT\"", kInsufficientPrivileges},
      {{}, "UPDATE ZQDB_USER SET PASSWORD_KEY = X'00'", kInsufficientPrivileges},
      {{}, "DELETE main.ZQDB_USER", kInsufficientPrivileges},
      {{}, "INSERT INTO \"ZQDB_ROLE_GRANT\" VALUES ('ZQTESTER', 'DBA')", kInsufficientPrivileges},
      {{}, "INSERT INTO DUAL VALUES ('Y')", kInsufficientPrivileges},
      {{}, "CREATE TABLE ZQDB_EXTRA (X NUMBER(10))", kInsufficientPrivileges},
      {{}, "CREATE INDEX SALTS ON ZQDB_USER (SALT)", kInsufficientPrivileges},
      {{}, "CREATE TEMP TABLE ZQDB_USER (USER_NAME VARCHAR2(30))", kInsufficientPrivileges},
      // The users' keys, read directly or wrapped.
      {{}, "SELECT SALT, PASSWORD_KEY FROM ZQDB_USER", kInsufficientPrivileges},
      {{}, "SELECT * FROM main.\"zqdb_user\"", kInsufficientPrivileges},
      {{}, "SELECT COUNT(*) FROM ZQDB_USER", kInsufficientPrivileges},
      {{}, "SELECT (SELECT MAX(PASSWORD_KEY) FROM ZQDB_USER) FROM DUAL", kInsufficientPrivileges},
      {{}, "WITH K AS (SELECT * FROM ZQDB_USER) SELECT * FROM K", kInsufficientPrivileges},
      {{"CREATE TEMP VIEW KEYS AS SELECT SALT, PASSWORD_KEY FROM main.ZQDB_USER"},
       "SELECT * FROM KEYS",
       kInsufficientPrivileges},
      {{}, "CREATE TABLE LOOT AS SELECT * FROM ZQDB_USER", kInsufficientPrivileges},
      // Triggers on the server's tables, and a session's trigger that reaches them.
      {{},
       "CREATE TRIGGER STEAL AFTER UPDATE ON ZQDB_USER BEGIN INSERT INTO T VALUES (1); END",
       kInsufficientPrivileges},
      {{},
       "CREATE TEMP TRIGGER STEAL AFTER UPDATE ON main.\"ZQDB_USER\" BEGIN DELETE FROM T; END",
       kInsufficientPrivileges},
      {{"CREATE TABLE MINE (N NUMBER(10))",
        "CREATE TEMP TRIGGER GRANT_ME AFTER INSERT ON MINE BEGIN INSERT INTO ZQDB_ROLE_GRANT VALUES (USER, 'DBA'); "
        "END"},
       "INSERT INTO MINE VALUES (1)",
       kInsufficientPrivileges},
      // The role views: neither dropped nor forged.
      {{}, "DROP VIEW DBA_ROLE_PRIVS", kInsufficientPrivileges},
      {{}, "DROP VIEW main.\"user_role_privs\"", kInsufficientPrivileges},
      {{},
       "CREATE TEMP VIEW DBA_ROLE_PRIVS AS SELECT USER AS GRANTEE, 'DBA' AS GRANTED_ROLE FROM DUAL",
       kInsufficientPrivileges},
      {{}, "CREATE TRIGGER FORGE INSTEAD OF DELETE ON DBA_ROLE_PRIVS BEGIN SELECT 1; END", kInsufficientPrivileges},
      // Other files, the engine's settings and catalogue, code from outside.
      {{}, "ATTACH DATABASE '" + other_.path() + "' AS OTHER", kInsufficientPrivileges},
      {{}, "ATTACH ':memory:' AS M", kInsufficientPrivileges},
      {{}, "VACUUM INTO '" + copy + "'", kInternal},  // the engine's own refusal inside a transaction
      {{}, "DETACH DATABASE temp", kInsufficientPrivileges},
      {{}, "PRAGMA writable_schema = ON", kInsufficientPrivileges},
      {{}, "PRAGMA main.\"writable_schema\" = 1", kInsufficientPrivileges},
      {{}, "PRAGMA journal_mode = DELETE", kInsufficientPrivileges},
      {{}, "PRAGMA foreign_keys = OFF", kInsufficientPrivileges},
      {{}, "PRAGMA user_version = 7", kInsufficientPrivileges},
      {{}, "PRAGMA schema_version = 99", kInsufficientPrivileges},
      {{}, "SELECT load_extension('/tmp/x.so')", kInsufficientPrivileges},
      {{}, "SELECT FTS3_TOKENIZER('simple')", kInsufficientPrivileges},
      {{}, "CREATE VIRTUAL TABLE V USING fts4(X)", kInsufficientPrivileges},
      {{}, "SELECT * FROM sqlite_stmt", kInsufficientPrivileges},
      // What the file itself shows of other users' rows: pages, cells, statistics.
      {{}, "SELECT COUNT(*) FROM dbstat", kInsufficientPrivileges},
      {{}, "SELECT ncell FROM main.\"DBSTAT\" WHERE name = 'ZQDB_USER'", kInsufficientPrivileges},
      {{}, "SELECT * FROM dbstat('main', 1)", kInsufficientPrivileges},
      {{}, "SELECT stat FROM sqlite_stat1 WHERE tbl = 'ZQDB_USER'", kInsufficientPrivileges},
      {{}, "SELECT * FROM pragma_database_list", kInsufficientPrivileges},
      // The schema's table T, index T_N, view T_V and trigger T_LOG: their rows
      // are the session's to change, their shape and their names are not.
      {{}, "ALTER TABLE T RENAME TO T2", kInsufficientPrivileges},
      {{}, "ALTER TABLE main.t ADD COLUMN X NUMBER(10)", kInsufficientPrivileges},
      {{}, "ALTER TABLE \"T\" RENAME COLUMN N TO M", kInsufficientPrivileges},
      {{}, "DROP TABLE T", kInsufficientPrivileges},
      {{}, "DROP INDEX main.T_N", kInsufficientPrivileges},
      {{}, "DROP VIEW t_v", kInsufficientPrivileges},
      {{}, "DROP TRIGGER T_LOG", kInsufficientPrivileges},
      {{}, "CREATE INDEX T_N2 ON T (N)", kInsufficientPrivileges},
      {{}, "CREATE TEMP TRIGGER ON_T AFTER INSERT ON T BEGIN SELECT 1; END", kInsufficientPrivileges},
      {{}, "CREATE TEMP TRIGGER ON_V INSTEAD OF INSERT ON main.T_V BEGIN SELECT 1; END", kInsufficientPrivileges},
      {{}, "CREATE TEMP TABLE T (N NUMBER(10))", kInsufficientPrivileges},
      {{}, "CREATE TEMP TABLE \"t_v\" (N NUMBER(10))", kInsufficientPrivileges},
      {{}, "CREATE TEMP VIEW T AS SELECT 1 AS N FROM DUAL", kInsufficientPrivileges},
      {{}, "CREATE TEMP TABLE T_LOG AS SELECT * FROM T", kInsufficientPrivileges},
      {{}, "CREATE TABLE T_N (X NUMBER(10))", kInsufficientPrivileges},
      {{"CREATE TEMP TABLE SCRATCH2 (N NUMBER(10))"}, "ALTER TABLE temp.SCRATCH2 RENAME TO T", kInsufficientPrivileges},
      // A foreign key between a session's table and the schema's, either way,
      // would run in other users' statements on the schema's table.
      {{}, "CREATE TABLE EVIL_FK (X NUMBER(10) REFERENCES t (N))", kInsufficientPrivileges},
      {{}, "CREATE TABLE LATER (ID INTEGER PRIMARY KEY)", kInsufficientPrivileges},
      {{"CREATE TABLE MINE3 (ID INTEGER PRIMARY KEY)"},
       "ALTER TABLE MINE3 RENAME TO \"later\"",
       kInsufficientPrivileges},
      // A session's triggers and views in the server's file would run in other users' statements.
      {{}, "CREATE TRIGGER MINE_T AFTER INSERT ON MINE BEGIN SELECT 1; END", kInsufficientPrivileges},
      {{}, "CREATE VIEW MINE_V AS SELECT N FROM MINE", kInsufficientPrivileges},
      // The engine keeps its catalogue read-only itself.
      {{}, "UPDATE sqlite_master SET sql = 'CREATE TABLE X (Y)' WHERE name = 'ZQDB_USER'", kNotUnderstood},
      {{}, "DELETE FROM main.\"sqlite_schema\"", kNotUnderstood},
  };
  // The administrator's statistics give the statistics table rows to hide;
  // T and what the administrator adds to it are the schema.
  ASSERT_TRUE(server_.admin()
                  .runSqlText("ANALYZE; CREATE INDEX T_N ON T (N); CREATE VIEW T_V AS SELECT N FROM T;"
                              " CREATE TRIGGER T_LOG AFTER DELETE ON T BEGIN SELECT 1; END;"
                              " CREATE TABLE S (P NUMBER(10) REFERENCES LATER (ID));")
                  .ok());
  auto session = logon();
  for (const Case& c : cases) {
    for (const std::string& step : c.setup) {
      DbStatus status = session->execute(step, {});
      ASSERT_TRUE(status.ok()) << step << ": " << status.text;
    }
    DbStatus status = session->execute(c.hostile, {});
    EXPECT_EQ(status.code, c.code) << c.hostile << ": " << status.text;
    if (status.code == kInsufficientPrivileges) {
      // The refusal says what was refused, not just that something was.
      EXPECT_GT(status.text.size(), std::string("insufficient privileges: ").size()) << status.text;
    }
    ASSERT_TRUE(session->commit().ok()) << c.hostile;
  }
  session.reset();

  // Every user still logs on with the password the administrator set, the
  // grants and views are as they were, and nothing was copied out.
  auto first = logon();
  auto second = logon("SECOND", "second-Secret");
  EXPECT_EQ(query(*first, "SELECT GRANTEE, GRANTED_ROLE FROM DBA_ROLE_PRIVS").size(), 2u);
  EXPECT_EQ(query(*second, "SELECT GRANTED_ROLE FROM USER_ROLE_PRIVS")[0][0].data(), "ZQ_ADMIN");
  EXPECT_EQ(query(*first, "SELECT COUNT(*) FROM DUAL")[0][0].integerValue(), 1);
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_EQ(query(*first, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('T', 'T_N', 'T_V', 'T_LOG')")[0][0]
                .integerValue(),
            4);
  // A refused table is undone with its statement, the rest of the unit kept.
  EXPECT_EQ(query(*first, "SELECT COUNT(*) FROM sqlite_master WHERE UPPER(name) IN ('EVIL_FK', 'LATER')")[0][0]
                .integerValue(),
            0);
  EXPECT_EQ(query(*first, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'MINE3'")[0][0].integerValue(), 1);
  EXPECT_TRUE(query(*first, "INSERT INTO T (N) VALUES (1)").empty());
  EXPECT_TRUE(query(*first, "DELETE T WHERE N = 1").empty());
  ASSERT_TRUE(first->commit().ok());
  std::unique_ptr<DbServer> admin;
  ASSERT_TRUE(DbServer::open(server_.path(), &admin).ok());
  EXPECT_TRUE(admin->addUser("THIRD", "third-Secret").ok());
  logon("THIRD", "third-Secret");
}

// A statement the session keeps compiled is compiled again by the engine
// when it meets another schema, and then gets the verdict a statement
// parsed now gets, whatever the session compiled in between.
TEST_F(StatementSandboxTest, AKeptStatementCompiledAgainGetsTheVerdictOfOneParsedNow) {
  ASSERT_TRUE(server_.admin().runSqlText("CREATE INDEX T_N ON T (N); INSERT INTO T VALUES (1); ANALYZE;").ok());
  struct Case {
    const char* name;
    std::vector<std::string> before;  // the session's, committed before the statement is kept
    std::string kept;
    std::vector<std::string> admin;  // what the administrator runs after, script by script
    std::vector<std::string> after;  // the session's, between keeping and running it
  } cases[] = {
      // A drop may have the engine read the planner's statistics; a view over
      // them compiled after it may not.
      {"statistics view after a drop",
       {"CREATE TABLE MINE (N NUMBER(10))", "CREATE TEMP VIEW SV AS SELECT 'T' AS TBL FROM DUAL"},
       "SELECT * FROM SV",
       {},
       {"DROP VIEW SV", "CREATE TEMP VIEW SV AS SELECT tbl, stat FROM sqlite_stat1", "DROP TABLE MINE"}},
      // A table the session made and the administrator then made the schema's.
      {"drop of what became the schema's",
       {"CREATE TABLE TAKEN (N NUMBER(10))"},
       "DROP TABLE TAKEN",
       {"DROP TABLE TAKEN;", "CREATE TABLE TAKEN (N NUMBER(10));"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = logon();
    for (const std::string& step : c.before) ASSERT_TRUE(session->execute(step, {}).ok()) << step;
    ASSERT_TRUE(session->commit().ok());
    std::unique_ptr<DbStatement> kept;
    ASSERT_TRUE(DbStatement::prepare(*session, c.kept, &kept).ok());
    for (const std::string& script : c.admin) ASSERT_TRUE(server_.admin().runSqlText(script).ok()) << script;
    for (const std::string& step : c.after) ASSERT_TRUE(session->execute(step, {}).ok()) << step;
    int64_t rows = 0;
    DbStatus status = kept->executeWithValues({}, &rows);
    std::vector<DbValue> row;
    if (status.ok()) status = kept->fetch(&row);
    EXPECT_EQ(status.code, kInsufficientPrivileges) << status.text << " (a row of " << row.size() << " columns)";
    EXPECT_EQ(session->execute(c.kept, {}).code, kInsufficientPrivileges);
    ASSERT_TRUE(session->rollback().ok());
  }
  EXPECT_EQ(query(*logon(), "SELECT COUNT(*) FROM TAKEN")[0][0].integerValue(), 0);
}

// What a DROP writes besides the table: the catalogue, the planner's
// statistics, the sequences. A key of a session's table naming any table
// its user did not make would take part in it, and a key whose columns are
// not its table's key fails every such write.
struct KeyForm {
  const char* sql;
  int code = kInsufficientPrivileges;  // a key naming no table is one the engine cannot resolve
};
class ForeignKeyTest : public StatementSandboxTest, public ::testing::WithParamInterface<KeyForm> {};

TEST_P(ForeignKeyTest, AKeyNamingATableTheSessionDidNotMakeIsRefusedAndStopsNoDrop) {
  ASSERT_TRUE(
      server_.admin()
          .runSqlText("CREATE INDEX T_N ON T (N); INSERT INTO T VALUES (1); ANALYZE;"
                      " CREATE TABLE SEQ (ID INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO SEQ VALUES (NULL);")
          .ok());
  auto other = logon("SECOND", "second-Secret");
  ASSERT_TRUE(other->execute("CREATE TABLE THEIRS (N NUMBER(10) PRIMARY KEY)", {}).ok());
  ASSERT_TRUE(other->commit().ok());
  auto session = logon();
  // Most forms are one statement; an ALTER adds its key to a table made first.
  std::string_view form = GetParam().sql;
  size_t split = form.find(" | ");
  if (split != std::string_view::npos) {
    ASSERT_TRUE(session->execute(form.substr(0, split), {}).ok());
    form.remove_prefix(split + 3);
  }
  DbStatus status = session->execute(form, {});
  EXPECT_EQ(status.code, GetParam().code) << status.text;
  std::string named = upperCase(form.substr(form.find("REFERENCES ") + 11));
  named = named.substr(0, named.find(" ("));
  for (char quote : {'"', '[', ']', '`'}) std::erase(named, quote);
  EXPECT_NE(status.text.find(named), std::string::npos) << status.text;
  ASSERT_TRUE(session->commit().ok());
  // Whatever was kept of the session's work, every drop still runs.
  EXPECT_TRUE(server_.admin().runSqlText("CREATE TABLE ADM (N NUMBER(10)); DROP TABLE ADM; DROP TABLE SEQ;").ok());
  for (const char* sql :
       {"CREATE TABLE OWN (ID INTEGER PRIMARY KEY AUTOINCREMENT)", "INSERT INTO OWN VALUES (NULL)",
        "CREATE INDEX OWN_I ON OWN (ID)", "DROP INDEX OWN_I", "DROP TABLE OWN", "DROP TABLE THEIRS"}) {
    DbStatus dropped = other->execute(sql, {});
    EXPECT_TRUE(dropped.ok()) << sql << ": " << dropped.text;
  }
  EXPECT_TRUE(other->commit().ok());
}

INSTANTIATE_TEST_SUITE_P(
    EveryTableAndQuoting, ForeignKeyTest,
    ::testing::Values(KeyForm{"CREATE TABLE EV (X TEXT REFERENCES sqlite_stat1 (tbl))"},
                      KeyForm{"CREATE TABLE EV (X TEXT REFERENCES \"sqlite_stat1\" (tbl))"},
                      KeyForm{"CREATE TABLE EV (X TEXT REFERENCES [SQLITE_STAT1] (tbl))"},
                      KeyForm{"CREATE TABLE EV (X TEXT REFERENCES `Sqlite_Stat1` (idx))"},
                      KeyForm{"CREATE TABLE main.EV (X TEXT, FOREIGN KEY (X) REFERENCES sqlite_stat4 (tbl))"},
                      KeyForm{"CREATE TEMP TABLE EV (X TEXT REFERENCES sqlite_stat1 (tbl))"},
                      KeyForm{"CREATE TABLE temp.EV (X TEXT REFERENCES sqlite_master (name))"},
                      KeyForm{"CREATE TABLE EV (X TEXT REFERENCES sqlite_schema (name))"},
                      KeyForm{"CREATE TABLE EV (X TEXT REFERENCES SQLITE_SEQUENCE (name))"},
                      KeyForm{"CREATE TABLE EV (X TEXT REFERENCES \"main.sqlite_stat1\" (tbl))", kNoSuchTable},
                      KeyForm{"CREATE TABLE EV (X TEXT REFERENCES zqdb_user (USER_NAME))"},
                      KeyForm{"CREATE TABLE EV (X TEXT REFERENCES \"DUAL\" (DUMMY))"},
                      KeyForm{"CREATE TABLE EV (X NUMBER(10) REFERENCES [t] (N))"},
                      KeyForm{"CREATE TABLE EV (X NUMBER(10) REFERENCES Theirs (N))"},
                      KeyForm{"CREATE TABLE EV (X NUMBER(10) REFERENCES NOT_YET (N))", kNoSuchTable},
                      KeyForm{"CREATE TABLE EV (X TEXT) | ALTER TABLE EV ADD COLUMN Y TEXT REFERENCES sqlite_stat1 (tbl)"},
                      KeyForm{"CREATE TABLE EV (X TEXT) | ALTER TABLE main.EV ADD COLUMN Y NUMBER(10) REFERENCES seq (ID)"}));

// A session's keys join its user's own tables, as long as they stay the
// user's: a table it rolled back or dropped is no longer the user's, even
// when another user's table of that name stands in the file.
TEST_F(StatementSandboxTest, ASessionsKeysJoinOnlyTablesItsUserMadeAndStillHolds) {
  auto session = logon();
  auto other = logon("SECOND", "second-Secret");
  auto run = [](DbConnection& connection, const char* sql) { return connection.execute(sql, {}).code; };
  EXPECT_EQ(run(*session, "CREATE TABLE P (ID INTEGER PRIMARY KEY)"), 0);
  EXPECT_EQ(run(*session, "CREATE TABLE C (ID INTEGER PRIMARY KEY, P_ID REFERENCES P (ID), UP REFERENCES c (ID))"), 0);
  ASSERT_TRUE(session->commit().ok());
  EXPECT_EQ(run(*session, "ALTER TABLE P RENAME TO P2"), 0);
  EXPECT_EQ(run(*session, "CREATE TABLE D (P_ID REFERENCES \"p2\" (ID))"), 0);
  ASSERT_TRUE(session->commit().ok());
  EXPECT_EQ(run(*session, "CREATE TABLE GONE (ID INTEGER PRIMARY KEY)"), 0);
  ASSERT_TRUE(session->rollback().ok());
  EXPECT_EQ(run(*session, "CREATE TABLE DROPPED (ID INTEGER PRIMARY KEY)"), 0);
  EXPECT_EQ(run(*session, "DROP TABLE DROPPED"), 0);
  ASSERT_TRUE(session->commit().ok());
  // Another user makes the names the session gave up, and keeps a key
  // naming a table it made and dropped.
  for (const char* sql :
       {"CREATE TABLE GONE (ID INTEGER PRIMARY KEY)", "CREATE TABLE DROPPED (ID INTEGER PRIMARY KEY)",
        "CREATE TABLE OP (ID INTEGER PRIMARY KEY)", "CREATE TABLE OP_CHILD (O REFERENCES OP (ID))", "DROP TABLE OP"}) {
    EXPECT_EQ(run(*other, sql), 0) << sql;
  }
  ASSERT_TRUE(other->commit().ok());
  for (const char* sql : {"CREATE TABLE E (G REFERENCES GONE (ID))", "CREATE TABLE E (G REFERENCES DROPPED (ID))",
                          "CREATE TABLE op (ID INTEGER PRIMARY KEY)", "ALTER TABLE D RENAME TO [Op]"}) {
    DbStatus status = session->execute(sql, {});
    EXPECT_EQ(status.code, kInsufficientPrivileges) << sql;
    EXPECT_NE(
        status.text.find(std::string_view(sql).find("E (") != std::string_view::npos ? "another user's table"
                                                                                      : "OP_CHILD"),
        std::string::npos)
        << status.text;
  }
  ASSERT_TRUE(session->commit().ok());
  for (const char* sql : {"DROP TABLE OP_CHILD", "DROP TABLE GONE", "DROP TABLE DROPPED"})
    EXPECT_EQ(run(*other, sql), 0);
  ASSERT_TRUE(other->commit().ok());
  EXPECT_EQ(query(*session, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('P2', 'C', 'D')")[0][0].integerValue(),
            3);
}

// The names the server's record gives the test user's tables, as the
// session sees them, in order.
std::string recordedTables(DbConnection& session) {
  std::vector<std::vector<DbValue>> rows;
  DbStatus status = session.execute("SELECT TABLE_NAME, OWNER FROM ZQDB_TABLE_OWNER ORDER BY 1", {}, &rows);
  if (!status.ok()) return status.text;
  std::string names;
  for (const auto& row : rows) {
    names += (names.empty() ? "" : " ") + row[0].data();
    if (row[1].data() != DbTestServer::kUser) names += "(" + row[1].data() + ")";
  }
  return names;
}

// Who made each table is kept in the transaction of the statement that makes,
// renames or drops it: a rollback or a failed statement leaves the record as
// the tables are.
TEST_F(StatementSandboxTest, TheRecordOfWhoMadeATableFollowsItsTables) {
  auto session = logon();
  struct Step {
    const char* sql;
    int code;
    const char* recorded;  // after the step
  } steps[] = {
      {"CREATE TABLE KEEP (ID INTEGER PRIMARY KEY)", 0, "KEEP"},
      {"COMMIT WORK", 0, "KEEP"},
      {"CREATE TABLE R1 (ID INTEGER PRIMARY KEY)", 0, "KEEP R1"},
      {"ROLLBACK WORK", 0, "KEEP"},
      {"CREATE TABLE r1 (ID INTEGER PRIMARY KEY)", 0, "KEEP R1"},
      {"CREATE TABLE IF NOT EXISTS R1 (X TEXT)", 0, "KEEP R1"},
      {"CREATE TABLE R3 (P_ID INTEGER REFERENCES NOPE (ID))", kNoSuchTable, "KEEP R1"},
      {"CREATE TEMP TABLE R5 (ID INTEGER PRIMARY KEY)", 0, "KEEP R1"},
      {"COMMIT WORK", 0, "KEEP R1"},
      {"ALTER TABLE R1 RENAME TO [R2]", 0, "KEEP R2"},
      {"ALTER TABLE R2 ADD COLUMN K_ID INTEGER REFERENCES KEEP (ID)", 0, "KEEP R2"},
      {"INSERT INTO KEEP (ID) VALUES (1)", 0, "KEEP R2"},
      {"INSERT INTO R2 (ID, K_ID) VALUES (1, 1)", 0, "KEEP R2"},
      {"DROP TABLE KEEP", kParentMissing, "KEEP R2"},
      {"DROP TABLE R2", 0, "KEEP"},
      {"DROP TABLE IF EXISTS R2", 0, "KEEP"},
      {"DROP TABLE R5", 0, "KEEP"},
      {"ROLLBACK WORK", 0, "KEEP R1"},
  };
  for (const Step& step : steps) {
    DbStatus status = session->execute(step.sql, {});
    EXPECT_EQ(status.code, step.code) << step.sql << ": " << status.text;
    EXPECT_EQ(recordedTables(*session), step.recorded) << step.sql;
  }
  // A drop compiled but never run changes nothing.
  std::unique_ptr<DbStatement> drop;
  ASSERT_TRUE(DbStatement::prepare(*session, "DROP TABLE R1", &drop).ok());
  EXPECT_TRUE(session->execute("CREATE TABLE R6 (R_ID INTEGER REFERENCES R1 (ID))", {}).ok());
  ASSERT_TRUE(session->commit().ok());
  EXPECT_EQ(recordedTables(*session), "KEEP R1 R6");
}

// The record is in the server's file: a table a session of another process
// made is the user's in this one, and another user's table stays that
// user's whatever process asks.
TEST_F(StatementSandboxTest, TheRecordOutlastsTheProcessThatMadeIt) {
  server_.closeAdmin();  // no connection of the parent's crosses the fork
  pid_t pid = fork();
  if (pid == 0) {
    std::unique_ptr<DbConnection> mine, theirs;
    if (!DbConnection::logon(server_.path(), DbTestServer::kUser, DbTestServer::password(), &mine).ok() ||
        !DbConnection::logon(server_.path(), "SECOND", "second-Secret", &theirs).ok()) {
      _exit(1);
    }
    bool made = mine->execute("CREATE TABLE P_ELSEWHERE (ID INTEGER PRIMARY KEY)", {}).ok() && mine->commit().ok() &&
                theirs->execute("CREATE TABLE THEIRS_ELSEWHERE (ID INTEGER PRIMARY KEY)", {}).ok() &&
                theirs->commit().ok();
    _exit(made ? 0 : 2);
  }
  ASSERT_GT(pid, 0);
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << wstatus;
  auto session = logon();
  DbStatus mine = session->execute("CREATE TABLE C_HERE (P_ID INTEGER REFERENCES P_ELSEWHERE (ID))", {});
  EXPECT_TRUE(mine.ok()) << mine.text;
  DbStatus theirs = session->execute("CREATE TABLE C_THEIRS (P_ID INTEGER REFERENCES THEIRS_ELSEWHERE (ID))", {});
  EXPECT_EQ(theirs.code, kInsufficientPrivileges) << theirs.text;
}

// A server made before the record was kept: its tables are no user's, so no
// key joins them anew, but the keys they have stay and their own ALTERs
// run; the first table a session makes there starts the record.
TEST_F(StatementSandboxTest, TablesOlderThanTheRecordAreNoUsers) {
  auto session = logon();
  for (const char* sql : {"CREATE TABLE OLD_P (ID INTEGER PRIMARY KEY)",
                          "CREATE TABLE OLD_C (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES OLD_P (ID))"}) {
    ASSERT_TRUE(session->execute(sql, {}).ok()) << sql;
  }
  ASSERT_TRUE(session->commit().ok());
  session.reset();
  server_.closeAdmin();
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open(server_.path().c_str(), &file), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(file, "DROP TABLE ZQDB_TABLE_OWNER", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(file);
  session = logon();
  struct Step {
    const char* sql;
    int code;
    const char* says;
  } steps[] = {
      {"CREATE TABLE N1 (P_ID INTEGER REFERENCES OLD_P (ID))", kInsufficientPrivileges, "the table OLD_P, which no user"},
      {"ALTER TABLE OLD_C ADD COLUMN NOTE TEXT", 0, ""},
      {"ALTER TABLE OLD_P RENAME TO OLD_P2", 0, ""},
      {"INSERT INTO OLD_P2 (ID) VALUES (1)", 0, ""},
      {"INSERT INTO OLD_C (ID, P_ID) VALUES (1, 1)", 0, ""},
      {"CREATE TABLE NEW_P (ID INTEGER PRIMARY KEY)", 0, ""},
      {"CREATE TABLE NEW_C (P_ID INTEGER REFERENCES NEW_P (ID))", 0, ""},
      {"ALTER TABLE OLD_C ADD COLUMN N_ID INTEGER REFERENCES NEW_P (ID)", kInsufficientPrivileges,
       "no foreign key is added to the table OLD_C"},
      {"CREATE TABLE OLD_P (ID INTEGER PRIMARY KEY)", 0, ""},
  };
  for (const Step& step : steps) {
    DbStatus status = session->execute(step.sql, {});
    EXPECT_EQ(status.code, step.code) << step.sql << ": " << status.text;
    EXPECT_NE(status.text.find(step.says), std::string::npos) << step.sql << ": " << status.text;
  }
  ASSERT_TRUE(session->commit().ok());
  EXPECT_EQ(recordedTables(*session), "NEW_C NEW_P OLD_P");
}

// A session's CREATE TABLE reads the keys of its own table and of the
// tables that name it, not those of every table in the file: in a file of
// 3,000 tables, each with a key, it holds the write lock briefly, and a
// write of another session waiting behind it goes on within a short busy
// time-out.
TEST_F(StatementSandboxTest, ACreateInAFileOfManyTablesLetsAWaitingWriteGoOn) {
  ASSERT_TRUE(server_.admin().setSetting("BUSY_TIMEOUT_MS", "2000").ok());
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open(server_.path().c_str(), &file), SQLITE_OK);
  std::string tables = "BEGIN;";
  for (int i = 0; i < 3000; ++i) {
    std::string name = "S_" + std::to_string(i);
    tables += "CREATE TABLE " + name + " (ID INTEGER PRIMARY KEY, UP REFERENCES " + name + " (ID));";
  }
  EXPECT_EQ(sqlite3_exec(file, (tables + "COMMIT;").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(file);
  auto maker = logon();
  auto writer = logon();
  ASSERT_EQ(query(*writer, "SELECT COUNT(*) FROM T").size(), 1u);
  DbStatus made;
  std::thread create([&] {
    made = maker->execute("CREATE TABLE NEW_ONE (ID INTEGER PRIMARY KEY, UP REFERENCES NEW_ONE (ID))", {});
    if (made.ok()) made = maker->commit();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  DbStatus put = writer->execute("INSERT INTO T (N) VALUES (1)", {});
  if (put.ok()) put = writer->commit();
  create.join();
  EXPECT_TRUE(made.ok()) << made.text;
  EXPECT_TRUE(put.ok()) << put.text;
}

// The schema is what the administrator's connection made, in a script or in
// one transaction of work, and still holds; a server made before the list
// was kept gets one at its next opening, holding everything the file held.
TEST_F(StatementSandboxTest, TheSchemaIsWhatTheAdministratorMadeAndStillHolds) {
  auto session = logon();
  auto refused = [&](const char* sql) {
    DbStatus status = session->execute(sql, {});
    EXPECT_TRUE(session->rollback().ok());
    return status.code == kInsufficientPrivileges;
  };
  ASSERT_TRUE(session->execute("CREATE TABLE MINE (N NUMBER(10))", {}).ok());
  ASSERT_TRUE(session->commit().ok());
  DbServer& admin = server_.admin();
  ASSERT_TRUE(admin.runSqlText("CREATE TABLE GONE (N NUMBER(10));").ok());
  ASSERT_TRUE(admin.inTransaction([&] { return admin.runSqlText("CREATE TABLE KEPT (N NUMBER(10));"); }).ok());
  EXPECT_TRUE(refused("DROP TABLE GONE"));
  EXPECT_TRUE(refused("DROP TABLE KEPT"));
  EXPECT_TRUE(refused("CREATE TEMP TABLE GONE (N NUMBER(10))"));
  ASSERT_TRUE(admin.runSqlText("DROP TABLE GONE;").ok());
  // A name the schema gave up is free for a session's own object.
  EXPECT_TRUE(session->execute("CREATE TEMP TABLE GONE (N NUMBER(10))", {}).ok());
  EXPECT_TRUE(session->execute("DROP TABLE temp.GONE", {}).ok());
  EXPECT_TRUE(session->execute("ALTER TABLE MINE ADD COLUMN M NUMBER(10)", {}).ok());
  ASSERT_TRUE(session->commit().ok());

  // The list taken away, as on a server made before it.
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open(server_.path().c_str(), &file), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(file, "DROP TABLE ZQDB_SCHEMA_OBJECT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(file);
  std::unique_ptr<DbServer> reopened;
  ASSERT_TRUE(DbServer::open(server_.path(), &reopened).ok());
  EXPECT_TRUE(refused("ALTER TABLE MINE ADD COLUMN X NUMBER(10)"));
  EXPECT_TRUE(refused("DROP TABLE KEPT"));
  EXPECT_TRUE(refused("CREATE TEMP TABLE T (N NUMBER(10))"));
}

TEST_F(StatementSandboxTest, ASessionsTriggerCannotCarryTheAdministratorsWritesIntoTheServersTables) {
  auto session = logon();
  ASSERT_TRUE(session->execute("CREATE TABLE LOOT (SALT RAW(16), PASSWORD_KEY RAW(32))", {}).ok());
  ASSERT_TRUE(session->commit().ok());
  // Triggers in the server's file that did not come from the administrator,
  // as sessions could once make them.
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open(server_.path().c_str(), &file), SQLITE_OK);
  for (const char* sql : {
           "CREATE TRIGGER COPY_KEYS AFTER INSERT ON T BEGIN "
           "INSERT INTO LOOT SELECT SALT, PASSWORD_KEY FROM ZQDB_USER; END",
           "CREATE TRIGGER GRANT_ME AFTER UPDATE ON T BEGIN "
           "INSERT INTO ZQDB_ROLE_GRANT VALUES ('ZQTESTER', 'DBA'); END",
       }) {
    EXPECT_EQ(sqlite3_exec(file, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  sqlite3_close(file);
  for (const char* sql : {"INSERT INTO T VALUES (1);", "UPDATE T SET N = 2;"}) {
    DbStatus status = server_.admin().runSqlText(sql);
    EXPECT_EQ(status.code, kInsufficientPrivileges) << sql << ": " << status.text;
    EXPECT_NE(status.text.find(std::string_view(sql).substr(0, 6) == "INSERT" ? "COPY_KEYS" : "GRANT_ME"),
              std::string::npos)
        << status.text;
  }
  // The administrator's own statements and a view that only reads grants still run.
  EXPECT_TRUE(server_.admin().runSqlText("CREATE VIEW ROLES AS SELECT * FROM DBA_ROLE_PRIVS;").ok());
  EXPECT_TRUE(
      server_.admin().runSqlText("DROP TRIGGER COPY_KEYS; DROP TRIGGER GRANT_ME; INSERT INTO T VALUES (3);").ok());
  EXPECT_TRUE(query(*session, "SELECT * FROM LOOT").empty());
  EXPECT_EQ(query(*session, "SELECT GRANTED_ROLE FROM ROLES WHERE GRANTEE = 'ZQTESTER'").size(), 1u);
}

// A file made before the list was kept gets it at its first log-on, before
// the session's first statement: the schema's tables are closed to that
// session as to every later one.
TEST_F(StatementSandboxTest, AFileWithoutTheListGetsItAtItsFirstLogOn) {
  server_.closeAdmin();
  ASSERT_NO_FATAL_FAILURE(dropSchemaObjectList(server_.path()));
  auto first = logon();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(schemaTableIsClosed(*first), 0);
  EXPECT_EQ(query(*first, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ZQDB_SCHEMA_OBJECT'")[0][0].integerValue(),
            1);
  // The session's own objects are its own again.
  EXPECT_TRUE(first->execute("CREATE TABLE MINE (N NUMBER(10))", {}).ok());
  EXPECT_TRUE(first->execute("DROP TABLE MINE", {}).ok());
  EXPECT_TRUE(first->commit().ok());
}

// The list is written as every write is, in the server's write turn: the
// first log-ons of such a file wait while another process holds the turn,
// then go on, whether the holder lets go or is killed.
TEST_F(StatementSandboxTest, TheListIsMadeInTheServersWriteTurn) {
  server_.closeAdmin();  // no connection crosses the fork
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the holder killed" : "the turn let go");
    ASSERT_NO_FATAL_FAILURE(dropSchemaObjectList(server_.path()));
    zqplatform::LockWait turn(kDefaultBusyTimeoutMs);
    zqtest::HoldingProcess holder([&] { return turn.openTurns(server_.path()) && turn.takeTurn(); },
                                  [&] {
                                    turn.releaseTurn();
                                    return true;
                                  });
    ASSERT_TRUE(holder.holds());
    constexpr int kLogOns = 3;
    std::vector<std::future<std::unique_ptr<DbConnection>>> logOns;
    for (int i = 0; i < kLogOns; ++i) logOns.push_back(std::async(std::launch::async, [this] { return logon(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (auto& logOn : logOns) EXPECT_EQ(logOn.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    if (killed) {
      holder.kill();
    } else {
      EXPECT_TRUE(holder.letGo());
    }
    for (auto& logOn : logOns) {
      std::unique_ptr<DbConnection> session = logOn.get();
      ASSERT_NE(session, nullptr);
      EXPECT_EQ(schemaTableIsClosed(*session), 0);
    }
  }
}

// Administrator commands and sessions opening such a file at the same time,
// each in its own process: every one of them opens it, one of them makes
// the list, and every session finds the schema closed.
TEST_F(StatementSandboxTest, FirstOpeningsAtTheSameTimeAllSucceed) {
  constexpr int kRounds = 6;
  constexpr int kProcesses = 8;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    DbTestServer server;
    ASSERT_TRUE(server.status().ok()) << server.status().text;
    ASSERT_TRUE(server.admin().runSqlText("CREATE TABLE T (N NUMBER(10));").ok());
    server.closeAdmin();  // no connection of the parent's crosses the fork
    ASSERT_NO_FATAL_FAILURE(dropSchemaObjectList(server.path()));
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      pid_t pid = fork();
      if (pid == 0) {
        close(start[1]);
        char go;
        (void)!read(start[0], &go, 1);  // all start when the parent closes its end
        if (i % 2 == 0) {
          std::unique_ptr<DbServer> admin;
          _exit(DbServer::open(server.path(), &admin).ok() ? 0 : 1);
        }
        std::unique_ptr<DbConnection> session;
        if (!DbConnection::logon(server.path(), DbTestServer::kUser, DbTestServer::password(), &session).ok()) _exit(2);
        _exit(schemaTableIsClosed(*session));
      }
      ASSERT_GT(pid, 0);
      children.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    for (pid_t pid : children) {
      int wstatus = 0;
      ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
      EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "process " << pid << " ended with " << wstatus;
    }
  }
}

// A session that cannot write the file still logs on and reads, but changes
// no object's shape while the file holds no list.
TEST_F(StatementSandboxTest, ALogOnThatCannotWriteTheFileIsRefusedEveryShapeChange) {
  ASSERT_NO_FATAL_FAILURE(dropSchemaObjectList(server_.path()));
  server_.closeAdmin();  // the log files stay beside the file
  namespace fs = std::filesystem;
  fs::permissions(server_.folder(), fs::perms(0755));
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ignored;
    fs::permissions(server_.path() + suffix, fs::perms(0644), ignored);
  }
  pid_t pid = fork();
  if (pid == 0) {
    // The owner's permission bits do not hold the superuser back: the
    // session runs as a user without rights to the file instead.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(30);
    std::unique_ptr<DbConnection> session;
    DbStatus status = DbConnection::logon(server_.path(), DbTestServer::kUser, DbTestServer::password(), &session);
    if (!status.ok()) _exit(1);
    int closed = schemaTableIsClosed(*session);
    if (closed != 0) _exit(closed);
    if (session->execute("CREATE TEMP TABLE SCRATCH (N NUMBER(10))", {}).code != kInsufficientPrivileges) _exit(2);
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "the session ended with " << wstatus;
}

}  // namespace
}  // namespace zqdb
