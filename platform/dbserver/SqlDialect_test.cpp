/*
 * Runs statements through connections to a test server and checks what comes back, so the rewrite
 * is tested together with the engine and not by comparing rewritten text. The fixture sets up
 * table T and one session before a test body starts. Results are then read by query, by describe
 * and fetch on a prepared statement, or as an error code with its offset.
 */
#include "platform/dbserver/SqlDialect.h"

#include <gtest/gtest.h>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatement.h"
#include "testsupport/DbTestServer.h"

namespace zqdb {
namespace {

class SqlDialectTest : public ::testing::Test {
 protected:
  // A failed ASSERT here is fatal, and the framework then skips the test body.
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE T (N NUMBER(10), S VARCHAR2(20), D DATE);").ok());
    session_ = logon();
  }

  // The function returns a value, so its check has to be EXPECT: ASSERT works in void functions
  // only.
  std::unique_ptr<DbConnection> logon() {
    std::unique_ptr<DbConnection> connection;
    DbStatus status = DbConnection::logon(server_.path(), DbTestServer::kUser, DbTestServer::password(), &connection);
    EXPECT_TRUE(status.ok()) << status.text;
    return connection;
  }

  // The first value of the query's first row as text ("<none>" without rows).
  std::string firstValue(DbConnection& connection, const char* query) {
    std::vector<std::vector<DbValue>> rows;
    DbStatus status = connection.execute(query, {}, &rows);
    EXPECT_TRUE(status.ok()) << query << ": " << status.text;
    return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0].toText();
  }

  // Declared before session_ because members are destroyed in reverse order: the connection is
  // gone before its server.
  DbTestServer server_;
  std::unique_ptr<DbConnection> session_;
};

// The cases share one session and compare the first value of a query. Asking from a second session
// shows that COMMIT WORK ended the transaction, since another connection sees committed rows only.
// A SUM(N) of 2 shows that the DELETE without FROM took the row with N = 1 and left the other.
TEST_F(SqlDialectTest, EachFormOfTheDialectRuns) {
  struct Case {
    std::vector<const char*> statements;  // run by the session, in order
    const char* query;                    // then asked
    bool fromSecondSession;
    const char* expected;
  } cases[] = {
      {{"INSERT INTO T (N) VALUES (1)", "COMMIT WORK"}, "SELECT COUNT(*) FROM T", true, "1"},
      {{"INSERT INTO T (N) VALUES (1)", "ROLLBACK WORK"}, "SELECT COUNT(*) FROM T", false, "0"},
      {{"INSERT INTO T (N) VALUES (1)", "INSERT INTO T (N) VALUES (2)", "delete T where N = 1"},
       "SELECT SUM(N) FROM T",
       false,
       "2"},
      {{}, "SELECT DUMMY FROM DUAL", false, "X"},
      {{}, "SELECT USER FROM dual", false, "ZQTESTER"},
      {{}, "SELECT RPAD('00', 6, '00') || '|' || RPAD('ab', 4) || '|' FROM DUAL", false, "000000|ab  |"},
      {{}, "SELECT hextoraw('0aFF') FROM DUAL", false, "0AFF"},
      {{"INSERT INTO T (D) VALUES (to_date('19990115172457', 'yyyymmddhh24miss'))"},
       "SELECT D FROM T",
       false,
       "19990115172457"},
      {{"INSERT INTO T VALUES (7, 'seven', NULL)"}, "SELECT S FROM T WHERE N = 7", false, "seven"},
      {{"INSERT INTO T (S) VALUES ('abc')", "INSERT INTO T (S) VALUES ('ABC')"},
       "SELECT COUNT(*) FROM T WHERE S LIKE 'ab%'",
       false,
       "1"},
      {{"INSERT INTO T (N) VALUES (3)"}, "SELECT N FROM T MINUS SELECT 4 FROM DUAL", false, "3"},
      // A name in brackets or backquotes is a name, whatever it holds.
      {{"INSERT INTO T (N, S) VALUES (8, 'x')"},
       "SELECT [USER] FROM (SELECT S AS [USER], N AS `it's` FROM T) WHERE `it's` = 8",
       false,
       "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    for (const char* statement : c.statements) {
      DbStatus status = session_->execute(statement, {});
      ASSERT_TRUE(status.ok()) << statement << ": " << status.text;
    }
    std::unique_ptr<DbConnection> second = c.fromSecondSession ? logon() : nullptr;
    EXPECT_EQ(firstValue(second ? *second : *session_, c.query), c.expected);
    // Empties T and commits, so that the next case starts without rows and its counts and sums
    // hold.
    ASSERT_TRUE(session_->execute("DELETE FROM T", {}).ok());
    ASSERT_TRUE(session_->commit().ok());
  }
}

TEST_F(SqlDialectTest, DateColumnsDescribeAsDatesAndReadAsDates) {
  ASSERT_TRUE(session_->execute("INSERT INTO T (N, D) VALUES (1, :d)", {DbValue::date("20240229235959")}).ok());
  std::unique_ptr<DbStatement> statement;
  // COUNT(*) without GROUP BY yields exactly one row, which is why the second fetch below finds no
  // data; the plain columns beside it take their values from the single row inserted.
  ASSERT_TRUE(DbStatement::prepare(*session_, "SELECT D, N, S, COUNT(*) FROM T", &statement).ok());
  std::vector<DbBindValue> binds;
  int64_t processed = 0;
  ASSERT_TRUE(statement->execute(binds, &processed).ok());
  struct Expected {
    int type, size;
    const char* name;
  } expected[] = {
      {kColumnDate, 7, "D"}, {kColumnNumber, 22, "N"}, {kColumnVarchar, 20, "S"}, {kColumnNumber, 22, "COUNT(*)"}};
  for (int i = 0; i < 4; ++i) {
    DbColumn column;
    ASSERT_TRUE(statement->describe(i + 1, &column).ok());
    EXPECT_EQ(column.type, expected[i].type) << i;
    EXPECT_EQ(column.size, expected[i].size) << i;
    EXPECT_EQ(column.name, expected[i].name);
  }
  DbColumn column;
  // Columns are described by numbers from 1, so 5 is the first past the four selected.
  EXPECT_EQ(statement->describe(5, &column).code, kNotInSelectList);
  std::vector<DbValue> row;
  ASSERT_TRUE(statement->fetch(&row).ok());
  EXPECT_EQ(row[0].type(), DbType::Date);
  EXPECT_EQ(row[0].data(), "20240229235959");
  EXPECT_EQ(statement->fetch(&row).code, kNoData);
}

TEST_F(SqlDialectTest, PlaceholdersMatchInAnyLetterCase) {
  std::unique_ptr<DbStatement> statement;
  // :Val and :VAL are one parameter, so three placeholders need two values. Positions count from 0
  // in order of first appearance, and a name is found with or without its colon.
  ASSERT_TRUE(DbStatement::prepare(*session_, "SELECT :Val || :b || :VAL FROM DUAL", &statement).ok());
  ASSERT_EQ(statement->placeholderCount(), 2u);
  EXPECT_EQ(statement->findPlaceholder(":val"), 0);
  EXPECT_EQ(statement->findPlaceholder("B"), 1);
  EXPECT_EQ(statement->findPlaceholder(":c"), -1);
  // A search that starts elsewhere wraps around to the same answers.
  for (size_t from : {1, 2, 7}) {
    EXPECT_EQ(statement->findPlaceholder(":val", from), 0) << from;
    EXPECT_EQ(statement->findPlaceholder(":b", from), 1) << from;
    EXPECT_EQ(statement->findPlaceholder(":c", from), -1) << from;
  }
  std::vector<DbBindValue> binds(2);
  binds[0].bound = true;
  binds[0].value = DbValue::text("x");
  int64_t processed = 0;
  // One value is still unbound, so execution is refused; the same statement runs once it is set.
  // The result is x-x because both spellings read binds[0].
  EXPECT_EQ(statement->execute(binds, &processed).code, kNotAllBound);
  binds[1].bound = true;
  binds[1].value = DbValue::text("-");
  ASSERT_TRUE(statement->execute(binds, &processed).ok());
  std::vector<DbValue> row;
  ASSERT_TRUE(statement->fetch(&row).ok());
  EXPECT_EQ(row[0].toText(), "x-x");
}

// The unclosed quote and the text after COMMIT WORK are refused before any rewriting, the unknown
// table and column by the engine. Only the last case needs its offset shifted back: zq_user() is
// five bytes longer than the USER it replaces.
TEST_F(SqlDialectTest, ParseErrorsReportTheirOffsetInTheOriginalText) {
  struct Case {
    const char* text;
    int code;
    int offset;
  } cases[] = {
      {"SELECT N FROM NOSUCH", kNoSuchTable, 14},
      {"SELECT :a, N FROM T WHERE S = 'unterminated", kNotUnderstood, 30},
      {"SELECT N FROM T; DELETE FROM T", kNotUnderstood, 17},
      {"COMMIT WORK NOW", kNotUnderstood, 12},
      {"SELECT USER, NOPE FROM DUAL", kInvalidIdentifier, 13},
  };
  for (const Case& c : cases) {
    std::unique_ptr<DbStatement> statement;
    DbStatus status = DbStatement::prepare(*session_, c.text, &statement);
    EXPECT_EQ(status.code, c.code) << c.text << ": " << status.text;
    EXPECT_EQ(status.parseOffset, c.offset) << c.text;
  }
}

}  // namespace
}  // namespace zqdb
