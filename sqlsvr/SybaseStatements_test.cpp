/*
 * Checks stored-procedure calls and plain statements of the second back-end, first as the text
 * they send, then by what comes back from a server. The batch tests need no session, since
 * arguments write their parts of the batch when they are set. The fixture's tests run through a
 * DbmsSession, with the procedures taken from a process-wide registry that set-up fills first.
 * Input values are captured when an argument is set, whereas outputs are written into the caller's
 * buffers during execute(), so those buffers must outlive the call.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/dbserver/DbServer.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLobjStatus.h"
#include "sqlsvr/SybaseDispatch.h"
#include "sqlsvr/SybaseSQLobj.h"
#include "sqlsvr/SybaseStoredProc.h"
#include "testsupport/SampleProcedure.h"
#include "testsupport/SessionTestServer.h"

namespace {

using zqdb::DbValue;

// The sample procedure P, and STAMP (@d date out), which answers
// 2024-01-31 13:45:00.
void registerProcedures() {
  // The registry is global but set-up runs before each test of the fixture, so adding a procedure
  // that is already there has to succeed too.
  ASSERT_TRUE(zqdb::RoutineRegistry::global().addProcedure(zqdb::sampleProcedureP()));
  zqdb::RoutineDef stamp;
  stamp.name = "STAMP";
  stamp.params = {{"D", zqdb::DbType::Date, zqdb::ParamMode::Out}};
  stamp.body = [](zqdb::RoutineCall& call) {
    call.setOut("D", DbValue::date("20240131134500"));
    return 0;
  };
  ASSERT_TRUE(zqdb::RoutineRegistry::global().addProcedure(stamp));
}

// P's arguments in order: @a in and out in a buffer of size + 1 bytes,
// @n in, @b out.
void setArgumentsOfP(SybaseStoredProc& p, char* a, int size, int* n, int* b) {
  // The size does not count the NUL, so the buffer behind it must be one byte longer. A later
  // change to a or n reaches the server only after the argument is set again.
  p[0]->setString("a", kSpArgInOut, size, a, 0);
  p[1]->setInt("n", kSpArgIn, n, 0);
  p[2]->setInt("b", kSpArgOut, b, 0);
}

class SybaseStatementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    registerProcedures();
    // kDbmsSybase selects the back-end; the tests then work through the general session class.
    session_ = std::make_unique<DbmsSession>(server_.server().c_str(), SessionTestServer::kUser,
                                             server_.password().c_str(), "sessions", kDbmsSybase);
    ASSERT_EQ(session_->ok(), 1);
  }

  std::string code(int i) const {
    const ZQDBError* error = session_->errorAt(i);
    return error != nullptr ? error->sqlState().data() : "(none)";
  }

  SessionTestServer server_;
  // Declared after server_, so it is destroyed first and the session closes while its server still
  // exists.
  std::unique_ptr<DbmsSession> session_;
};

TEST(SybaseBatchTest, WritesTheCallBatchByteForByte) {
  char a[11] = "x";
  int n = 7, b = 0;
  SybaseStoredProc p("P", 3);
  setArgumentsOfP(p, a, 10, &n, &b);
  // Changing both buffers after the arguments are set must leave no trace in the batch, which
  // still shows "x" and 7.
  std::strcpy(a, "y");
  n = 8;
  // A text assignment ends without a line break, hence "x" running straight into the next declare.
  // The declared length is the argument's size, 10, not the length of its text. @n is declared
  // although its value is written into the execute line as a literal.
  EXPECT_EQ(p.batchText(),
            "declare @a char(10)\nselect @a=\"x\"declare @n int\ndeclare @b int\n\nexecute P  @a OUTPUT, \n7, \n @b "
            "OUTPUT\n");
  EXPECT_EQ(SybaseStoredProc("P", 0).batchText(), "\nexecute P ");
}

TEST(SybaseBatchTest, WritesEachKindOfValue) {
  struct Case {
    const char* name;
    std::function<void(SpArg&)> set;
    const char* declaration;
    const char* value;
  };
  // Static storage lets the lambdas below use these buffers without capturing them.
  static char quoted[] = "say \"hi\"";
  static char date[] = "20240131134500";
  static unsigned char bytes[] = {0x0a, 0xff};
  static int number = 5;
  // The quoted text has 8 characters, and each of its two inner quotes is doubled inside the
  // enclosing pair. Binary bytes are written high digit first, so 0x0a and 0xff give 0x0aff. An
  // empty binary value is declared with length 1, because 0 is not a length the server takes, and
  // is passed as NULL. Only input-output arguments add a select line to their declaration.
  const Case cases[] = {
      {"quote doubled", [](SpArg& a) { a.setString("s", kSpArgIn, 8, quoted, 0); }, "declare @s char(8)\n",
       "\"say \"\"hi\"\"\""},
      {"null int in", [](SpArg& a) { a.setInt("i", kSpArgIn, &number, 1); }, "declare @i int\n", "NULL"},
      {"null int in/out", [](SpArg& a) { a.setInt("i", kSpArgInOut, &number, 1); }, "declare @i int\nselect @i=NULL\n",
       "NULL"},
      {"int in/out", [](SpArg& a) { a.setInt("i", kSpArgInOut, &number, 0); }, "declare @i int\nselect @i=5\n", "5"},
      {"date in", [](SpArg& a) { a.setDate("d", kSpArgIn, date, 0); }, "declare @d datetime\n",
       "\"2024-01-31 13:45:00\""},
      {"binary in/out", [](SpArg& a) { a.setBinary("h", kSpArgInOut, 2, bytes, 0); },
       "declare @h binary(2)\nselect @h=0x0aff\n", "0x0aff"},
      {"empty binary in", [](SpArg& a) { a.setBinary("h", kSpArgIn, 0, bytes, 0); }, "declare @h binary(1)\n", "NULL"},
  };
  for (const Case& c : cases) {
    SybaseSpArg arg;
    c.set(arg);
    EXPECT_EQ(arg.ok(), 1) << c.name;
    EXPECT_STREQ(arg.declarationText(), c.declaration) << c.name;
    EXPECT_STREQ(arg.valueText(), c.value) << c.name;
  }
  SybaseSpArg bad;
  // prepare() refuses the blank in the name, and the setter reports that as 0.
  EXPECT_EQ(bad.setInt("x y", kSpArgIn, &number, 0), 0) << "a name that is not an identifier";
}

TEST_F(SybaseStatementsTest, TheBatchRunsAndRowsOutputsAndStatusComeBack) {
  char a[11] = "x";
  int n = 7, b = 0;
  SybaseStoredProc p("P", 3);
  setArgumentsOfP(p, a, sizeof a - 1, &n, &b);
  // For n = 7 the procedure ends with a negative status, which decides the result of execute();
  // the outputs and the row are still delivered, as the checks below show.
  EXPECT_EQ(p.execute(session_.get()), kSQLobjUnexpectedReturn) << "status -3 is the server's failure";
  EXPECT_EQ(p.returnValue(), -3);
  EXPECT_STREQ(a, "x!");
  // The size after the call counts the NUL: "x!" is two characters plus one.
  EXPECT_EQ(p[0]->size(), 3);
  EXPECT_EQ(b, 14);
  ASSERT_EQ(p.result().rowCount(), 1);
  ASSERT_EQ(p.result().columnCount(), 2);
  // A result column without a name is called after its position counted from 1, so index 1 becomes
  // "Unnamed2".
  EXPECT_EQ(p.result().column(1)->name(), "Unnamed2");
  const SQLvalue* name = p.result().row(0)->value(0);
  EXPECT_STREQ(name->data(), "ab");
  EXPECT_EQ(name->length(), 3);
  EXPECT_EQ(p.result().row(0)->value(1)->isNull(), 1) << "a NULL column arrives as NULL";

  n = 10;
  // Assigning n is not enough; setting the argument again is what captures the new value.
  p[1]->setInt("n", kSpArgIn, &n, 0);
  EXPECT_EQ(p.execute(session_.get()), 1) << "the rows read";
  n = 6;
  p[1]->setInt("n", kSpArgIn, &n, 0);
  EXPECT_EQ(p.execute(session_.get()), kSQLobjUnexpectedReturn) << "status -4";
}

// The server gets the values the arguments had when they were set, not
// what their buffers hold when the call runs.
TEST_F(SybaseStatementsTest, ACallPassesTheValuesItsArgumentsHadWhenSet) {
  char a[11] = "x";
  int n = 7, b = 0;
  SybaseStoredProc p("P", 3);
  setArgumentsOfP(p, a, sizeof a - 1, &n, &b);
  // Had the call read n when it ran, 10 would have given a result of 1, as in the test before.
  n = 10;
  std::strcpy(a, "y");
  EXPECT_EQ(p.execute(session_.get()), kSQLobjUnexpectedReturn) << "n was 7";
  EXPECT_EQ(b, 14);
  EXPECT_STREQ(a, "x!");
}

TEST_F(SybaseStatementsTest, OutputsStayInsideTheCallersBuffers) {
  // Two char arrays in a struct lie next to each other without padding, so a write past the end of
  // a would show up in guard.
  struct {
    char a[4] = "abc";
    char guard[4] = "zzz";
  } buffers;
  char* a = buffers.a;
  int n = 10, b = 0;
  SybaseStoredProc p("P", 3);
  // The size passed is 3, leaving room for the NUL. The procedure's answer "abc!" needs 5 bytes
  // and the buffer has 4, so the text is cut to "abc".
  setArgumentsOfP(p, a, sizeof buffers.a - 1, &n, &b);
  EXPECT_EQ(p.execute(session_.get()), 1);
  EXPECT_STREQ(a, "abc") << "\"abc!\" does not fit with its NUL";
  EXPECT_STREQ(buffers.guard, "zzz");

  // A date output takes 14 digits and a NUL, 15 bytes in all.
  char date[15] = {};
  SybaseStoredProc stamp("STAMP", 1);
  stamp[0]->setDate("d", kSpArgOut, date, 0);
  EXPECT_EQ(stamp.execute(session_.get()), 0);
  EXPECT_STREQ(date, "20240131134500");
}

// A text output that fills its size keeps every character: its buffer
// holds the size and the NUL.
TEST_F(SybaseStatementsTest, ATextOutputThatFillsItsSizeKeepsEveryCharacter) {
  // Size 1 is the smallest case: the input is empty and the answer is just "!".
  for (int size : {1, 5, 32, 254}) {
    SCOPED_TRACE(size);
    std::vector<char> a(static_cast<size_t>(size) + 1, '\0');
    // One character less than the size leaves room for exactly the "!" that the procedure adds.
    // The zeros from the vector's construction end the text.
    std::memset(a.data(), 'q', static_cast<size_t>(size - 1));  // P appends "!"
    int n = 10, b = 0;
    SybaseStoredProc p("P", 3);
    setArgumentsOfP(p, a.data(), size, &n, &b);
    ASSERT_EQ(p.execute(session_.get()), 1);
    EXPECT_EQ(std::string(a.data()), std::string(static_cast<size_t>(size - 1), 'q') + "!");
  }
}

TEST_F(SybaseStatementsTest, FailuresAreRecordedFromTheServersMessages) {
  SybaseStoredProc missing("NOT_THERE", 0);
  EXPECT_EQ(missing.execute(session_.get()), kSQLobjReadError);
  ASSERT_GE(session_->errorCount(), 1);
  EXPECT_EQ(code(0), "5720");
  EXPECT_STREQ(session_->errorAt(0)->dbErrorNumber().data(), "SYBASE");

  SybaseSQLobj statement;
  EXPECT_EQ(statement.execute(session_.get(), "select X from NOWHERE"), kSQLobjReadError);
  // Exactly one record, although the failed call before left at least one: a new statement's
  // records replace those of the last.
  ASSERT_EQ(session_->errorCount(), 1);
  EXPECT_EQ(code(0), std::to_string(zqdb::kNoSuchTable));
  EXPECT_EQ(statement.execute(session_.get(), ""), kSQLobjEmptyStatement);
}

TEST_F(SybaseStatementsTest, PlainStatementsGiveRowsOrTheirRowCount) {
  SybaseSQLobj statement;
  ASSERT_EQ(statement.execute(session_.get(), "create table D (NAME varchar2(10), WHEN_DONE date)"), 0);
  // Two inserts of one row each go in one batch, and the result is 1, so the counts of the
  // statements are not added up.
  EXPECT_EQ(statement.execute(session_.get(),
                              "insert into D values ('ab  ', '20240229134500') insert into D values (NULL, NULL)"),
            1);
  // In descending order the NULL name comes after "ab", so row 0 is the filled row and row 1 the
  // one of NULLs.
  ASSERT_EQ(statement.execute(session_.get(), "select NAME, WHEN_DONE from D order by NAME desc"), 2);
  const SQLrow* row = statement.result().row(0);
  EXPECT_STREQ(row->value(0)->data(), "ab");
  // The trailing blanks of 'ab  ' are trimmed, and the length counts the two characters left plus
  // the NUL.
  EXPECT_EQ(row->value(0)->length(), 3);
  EXPECT_EQ(row->value(1)->type(), kSQLvalueDate);
  EXPECT_STREQ(row->value(1)->data(), "20240229134500");
  // A date's length is not derived from its text: the data are 14 digits, yet 25 is reported.
  EXPECT_EQ(row->value(1)->length(), 25);
  EXPECT_EQ(statement.result().row(1)->value(0)->isNull(), 1);
  EXPECT_EQ(statement.result().row(1)->value(1)->isNull(), 1);
}

}  // namespace
