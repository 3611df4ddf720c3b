/*
 * Runs statements through the SQLobj handle on the fixture's logged-on session and checks the
 * status, the typed rows and the error text they leave. The tables are filled by serverSql, apart
 * from the object being tested. Several tests first make a statement succeed and then make it
 * fail, because a failed execution must also remove the rows of the earlier one. SessionOwner
 * stands in for an owner so that executeFor can be tested on a statement parsed beforehand.
 */
#include "sqlobj/OraSQLobj.h"

#include <gtest/gtest.h>

#include <string>

#include "sqlobj/OraColumnType.h"
#include "sqlobj/SQLobj.h"
#include "sqlobj/SQLobjOwner.h"
#include "sqlobj/SQLobjTestSupport.h"

namespace {

using OraSQLobjTest = SQLobjSessionTest;

// Every case passes 9 as the described size. It comes back unchanged except for type 8, which
// gives 32768, and type 11, which gives 18, so those two sizes do not depend on what the DBMS
// described.
TEST(OraColumnTypeTest, EveryDescribedTypeMapsToItsValueTypeAndSize) {
  struct Case {
    int dbmsType;
    int valueType;
    int size;
  };
  const Case cases[] = {{1, kSQLvalueText, 9},     {5, kSQLvalueText, 9},    {96, kSQLvalueText, 9},
                        {8, kSQLvalueText, 32768}, {11, kSQLvalueText, 18},  {2, kSQLvalueInteger, 9},
                        {3, kSQLvalueInteger, 9},  {4, kSQLvalueInteger, 9}, {23, kSQLvalueBinary, 9},
                        {12, kSQLvalueDate, 9},    {24, kSQLvalueOther, 9},  {0, kSQLvalueOther, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(oraColumnValueType(c.dbmsType), c.valueType) << c.dbmsType;
    EXPECT_EQ(oraColumnSize(c.dbmsType, 9), c.size) << c.dbmsType;
  }
}

int intOf(SQLrow* row, int column) {
  // The odd start value would show up in a comparison if getInt reported success without writing.
  int out = -12345;
  EXPECT_EQ(row->value(column)->getInt(out), 1);
  return out;
}

std::string bytesOf(SQLrow* row, int column) {
  const SQLvalue* value = row->value(column);
  // Building the string from the stored length keeps terminators and NUL bytes in the comparison,
  // which a plain C string would hide.
  return std::string(value->data(), static_cast<size_t>(value->length()));
}

TEST_F(OraSQLobjTest, SelectFetchesEveryRowWithTypedValues) {
  serverSql("CREATE TABLE V (N NUMBER(9), S VARCHAR2(20), C CHAR(3), D DATE, R RAW(4), L LONG, X LONG RAW)");
  serverSql(
      "INSERT INTO V VALUES (42, 'abc', 'xy', to_date('19990115172457','yyyymmddhh24miss'), "
      "hextoraw('0aff'), 'long text', hextoraw('01'))");
  serverSql("INSERT INTO V VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
  SQLobj query(kDbmsOracle);
  ASSERT_EQ(query.executeChecked(session(), "SELECT N, S, C, D, R, L, X FROM V ORDER BY N DESC"), 2) << lastError();

  struct ColumnCase {
    const char* name;
    int dbmsType;
    int valueType;
    int size;
  };
  // Each entry stands at its column's position in the select list. L and X have no declared
  // length, and both are expected with the size 32768.
  const ColumnCase columns[] = {
      {"N", kOraColumnNumber, kSQLvalueInteger, 22},
      {"S", kOraColumnVarchar2, kSQLvalueText, 20},
      {"C", kOraColumnChar, kSQLvalueText, 3},
      {"D", kOraColumnDate, kSQLvalueDate, 7},
      {"R", kOraColumnRaw, kSQLvalueBinary, 4},
      {"L", kOraColumnLong, kSQLvalueText, 32768},
      {"X", 24, kSQLvalueOther, 32768},
  };
  SQLresult& result = query.impl()->result();
  ASSERT_EQ(result.columnCount(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(columns[i].name);
    EXPECT_EQ(result.column(i)->name(), columns[i].name);
    EXPECT_EQ(result.column(i)->dbmsType(), columns[i].dbmsType);
    EXPECT_EQ(result.column(i)->valueType(), columns[i].valueType);
    EXPECT_EQ(result.column(i)->size(), columns[i].size);
  }

  SQLrow* row = query.GetRow(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(intOf(row, 0), 42);
  EXPECT_EQ(bytesOf(row, 1), std::string("abc", 4));  // the text and its terminator
  // The date is held as 14 digits and a terminator, hence 15 bytes.
  EXPECT_EQ(bytesOf(row, 3), std::string("19990115172457", 15));
  EXPECT_EQ(row->value(3)->type(), kSQLvalueDate);
  // Raw data has no terminator: the expected value is exactly two bytes.
  EXPECT_EQ(bytesOf(row, 4), "\x0a\xff");
  EXPECT_EQ(bytesOf(row, 5), std::string("long text", 10));
  EXPECT_EQ(bytesOf(row, 6), "01");  // other types come as text
  EXPECT_EQ(row->value(6)->type(), kSQLvalueOther);

  SQLrow* nulls = query.GetRow(1);
  ASSERT_NE(nulls, nullptr);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(nulls->value(i)->isNull(), 1) << i;
  // A null number still reads successfully, as 0, so only isNull tells it from a stored zero.
  EXPECT_EQ(intOf(nulls, 0), 0);
  // The filler proves that reading a null text overwrites the whole buffer: all four bytes must
  // turn into NUL.
  char buffer[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(nulls->value(1)->getString(buffer, 4), 1);
  EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
  EXPECT_EQ(query.GetRow(2), nullptr);
  EXPECT_EQ(query.impl()->rowsProcessed(), 2);
}

TEST_F(OraSQLobjTest, UpdateReportsItsRowCountAndNoRows) {
  serverSql("INSERT INTO T VALUES (1)");
  serverSql("INSERT INTO T VALUES (2)");
  serverSql("INSERT INTO T VALUES (3)");
  SQLobj update(kDbmsOracle);
  // No rows are fetched here, so the status falls back to the processed count, 3.
  EXPECT_EQ(update.execute(session(), "UPDATE T SET A = A + 10"), 3) << lastError();
  EXPECT_EQ(update.GetRow(0), nullptr);
  EXPECT_EQ(update.impl()->rowsProcessed(), 3);
  // The update left 11, 12 and 13, so nothing matches; 0 is a success with no rows, not an error.
  EXPECT_EQ(update.execute(session(), "DELETE T WHERE A > 100"), 0);

  SQLobj query(kDbmsOracle);
  ASSERT_EQ(query.execute(session(), "SELECT 7 FROM DUAL"), 1) << lastError();
  EXPECT_EQ(query.GetRow(0)->value(0)->type(), kSQLvalueInteger);
  EXPECT_EQ(intOf(query.GetRow(0), 0), 7);
}

TEST_F(OraSQLobjTest, StatusCodesForMissingSessionTextAndLogon) {
  SQLobj statement(kDbmsOracle);
  DbmsSession notLoggedOn("S", kDbmsQueueManager);  // no native handle
  struct Case {
    DbmsSession* session;
    const char* sql;
    bool checked;
    int want;
  };
  // The cases follow the order of the checks: session, then logon, then text. The session without
  // a handle is given valid text, so only the missing logon can explain its status.
  const Case cases[] = {
      {nullptr, "SELECT 1 FROM DUAL", true, kSQLobjNullSession},
      {nullptr, "SELECT 1 FROM DUAL", false, kSQLobjNullSession},
      {&notLoggedOn, "SELECT 1 FROM DUAL", false, kSQLobjNotLoggedOn},
      {session(), nullptr, true, kSQLobjEmptyStatement},
      {session(), "", false, kSQLobjEmptyStatement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    int status = c.checked ? statement.executeChecked(c.session, c.sql) : statement.execute(c.session, c.sql);
    EXPECT_EQ(status, c.want);
  }
}

TEST_F(OraSQLobjTest, RefusedStatementLeavesAnOracleRecordAndNoEarlierRows) {
  SQLobj statement(kDbmsOracle);
  // This success puts a row in the result; without it, the null row after the refused statement
  // would prove nothing.
  ASSERT_EQ(statement.execute(session(), "SELECT 1 FROM DUAL"), 1);
  EXPECT_EQ(statement.execute(session(), "SELECT FROM WHERE"), kSQLobjDbmsError);
  EXPECT_EQ(statement.GetRow(0), nullptr);
  std::string error = lastError();
  EXPECT_EQ(error.rfind("ORACLE|", 0), 0u) << error;
  EXPECT_NE(error.find("Parse error offset: "), std::string::npos) << error;

  // The refused statement before this one already left an error, so a count of 1 shows that the
  // old one was cleared.
  EXPECT_EQ(statement.execute(session(), "SELECT A FROM NO_SUCH_TABLE"), kSQLobjDbmsError);
  EXPECT_EQ(session()->errorCount(), 1);  // each execution starts with no errors
}

TEST_F(OraSQLobjTest, NumbersThatAreNotThirtyTwoBitIntegersFailTheStatement) {
  struct Case {
    const char* sql;
    int want;
    const char* errorPart;
  };
  // The limits are those of a signed 32-bit integer: -2147483648 is the lowest value that fits,
  // while 3000000000 exceeds 2147483647. What counts for a fraction is its value, so 4.0 passes
  // and 2.5 does not.
  const Case cases[] = {
      {"SELECT 2.5 AS N FROM DUAL", kSQLobjDbmsError, "2.5 is not an integer"},
      {"SELECT 3000000000 AS N FROM DUAL", kSQLobjDbmsError, "3000000000 is out of the 32-bit integer range"},
      {"SELECT -2147483648 AS N FROM DUAL", 1, nullptr},
      {"SELECT 4.0 AS N FROM DUAL", 1, nullptr},  // no fraction: read as 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    SQLobj query(kDbmsOracle);
    EXPECT_EQ(query.execute(session(), c.sql), c.want);
    if (c.errorPart == nullptr) continue;
    EXPECT_EQ(query.GetRow(0), nullptr);
    EXPECT_NE(lastError().find(c.errorPart), std::string::npos) << lastError();
    // The SQLobj prefix shows that the conversion refused the value; a refusal by the DBMS would
    // begin with ORACLE.
    EXPECT_EQ(lastError().rfind("SQLobj|", 0), 0u) << lastError();
  }
}

TEST_F(OraSQLobjTest, FetchFailureFailsTheStatementInsteadOfShorteningIt) {
  serverSql("CREATE TABLE W (S VARCHAR2(3))");
  serverSql("INSERT INTO W VALUES ('ab')");
  serverSql("INSERT INTO W VALUES ('abcdef')");  // longer than its column says
  SQLobj query(kDbmsOracle);
  // The rows are sorted so that 'ab' comes before the value that is too long. The missing row 0
  // therefore shows that rows fetched before the failure are dropped too.
  EXPECT_EQ(query.execute(session(), "SELECT S FROM W ORDER BY S"), kSQLobjDbmsError);
  EXPECT_EQ(query.GetRow(0), nullptr);
  EXPECT_EQ(lastError().rfind("ORACLE|1406|", 0), 0u) << lastError();
}

// An owner whose link is the test's session.
class SessionOwner : public SQLobjOwner {
 public:
  // The session is borrowed, not owned, and must outlive this object. Null stands for an owner
  // without a link.
  explicit SessionOwner(DbmsSession* session) : session_(session) {}
  // A null handle makes executeFor return before it calls clearErrors or setError, which use the
  // session without a check.
  void* nativeHandle() override { return session_ == nullptr ? nullptr : session_->handle(); }
  void clearErrors() override { session_->clearErrors(); }
  void setError(const char* code, const char* message, const char* originator, const char* file, int line,
                int number) override {
    session_->setError(code, message, originator, file, line, number);
  }

 private:
  DbmsSession* session_;
};

TEST_F(OraSQLobjTest, ExecuteForRunsTheStatementParsedOnTheOwnersSession) {
  auto* logon = static_cast<OraLogon*>(session()->handle());
  // executeFor takes no text, so the test parses straight on the session's cursor.
  ASSERT_EQ(oparse(logon->cursor, "SELECT 5 FROM DUAL", -1, 0, 2), 0);
  SessionOwner owner(session());
  SQLobj statement(kDbmsOracle);
  EXPECT_EQ(statement.executeFor(&owner), 1);
  EXPECT_EQ(intOf(statement.GetRow(0), 0), 5);

  EXPECT_EQ(statement.executeFor(nullptr), kSQLobjNullSession);
  SessionOwner unlinked(nullptr);
  EXPECT_EQ(statement.executeFor(&unlinked), kSQLobjNotLoggedOn);
  // The row holding 5 was there before the two refused calls; executeFor clears the result ahead
  // of its checks.
  EXPECT_EQ(statement.GetRow(0), nullptr);
}

}  // namespace
