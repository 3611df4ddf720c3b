/*
 * Tests calls of stored routines through anonymous blocks, from the block's text to the values
 * written back into the binds. Small routines with C++ bodies are put into the global registry
 * once for the suite, and each test then works on its own server with an empty LOG table and a
 * logged-on session. Most tests go through run(), which prepares a block, binds its placeholders
 * by index and executes it; two drive the statement directly to control the binds and reuse it.
 * The routines' results are chosen so that the expected values can be computed from the arguments.
 */
#include "platform/dbserver/BlockCall.h"

#include <gtest/gtest.h>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatement.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "testsupport/DbTestServer.h"

namespace zqdb {
namespace {

// ZQT_PKG.DEMO(P_IN in int, P_TEXT in text, P_OUT out text, P_INOUT in/out
// int, P_ROWS out int[]) = 7: P_OUT = "got " + P_TEXT, P_INOUT += P_IN,
// P_ROWS = P_IN rows 100, 101, ...
RoutineDef demoRoutine() {
  RoutineDef routine;
  // Has to be found although it is in lower case: the parser looks up the upper-case ZQT_PKG.DEMO.
  routine.name = "zqt_pkg.demo";
  routine.params = {{"P_IN", DbType::Integer, ParamMode::In, false},
                    {"P_TEXT", DbType::Text, ParamMode::In, false},
                    {"P_OUT", DbType::Text, ParamMode::Out, false},
                    {"P_INOUT", DbType::Integer, ParamMode::InOut, false},
                    {"P_ROWS", DbType::Integer, ParamMode::Out, true}};
  routine.body = [](RoutineCall& call) {
    // The body reaches parameters by name, here in lower case, and by zero-based position: 1 is
    // P_TEXT and 3 is P_INOUT.
    int64_t n = call.inInteger("p_in");
    // A NULL P_TEXT gives a NULL P_OUT, not "got " with nothing after it.
    call.setOut("P_OUT", call.in("P_TEXT").isNull() ? DbValue::null() : DbValue::text("got " + call.in(1).data()));
    call.setOut(3, DbValue::integer(call.inInteger(3) + n));
    // P_IN sets the number of rows, so a test can fill an array bind exactly or overflow it. A
    // negative P_IN, as in the block that passes -3, gives no rows.
    for (int64_t i = 0; i < n; ++i) call.arg("P_ROWS").rows.push_back(DbValue::integer(100 + i));
    return 7;
  };
  return routine;
}

// ZQT_ECHO(P_RAW in bytes, P_DATE in date, P_TEXT out text) = 0: hex and date digits.
RoutineDef echoRoutine() {
  RoutineDef routine;
  routine.name = "ZQT_ECHO";
  routine.params = {{"P_RAW", DbType::Bytes, ParamMode::In, false},
                    {"P_DATE", DbType::Date, ParamMode::In, false},
                    {"P_TEXT", DbType::Text, ParamMode::Out, false}};
  routine.body = [](RoutineCall& call) {
    // The blocks pass 0aff in lower case and expect 0AFF, so the hex text comes out in upper case.
    call.setOut(2, DbValue::text(call.in(0).toText() + "/" + call.in(1).toText()));
    return 0;
  };
  return routine;
}

// ZQT_TYPES(P_INT in int, P_TEXT in text, P_BOTH in/out int, P_SEEN out
// text) = 0: P_SEEN tells the type and value each argument arrived with,
// and P_BOTH is handed back as it came.
RoutineDef typesRoutine() {
  RoutineDef routine;
  routine.name = "ZQT_TYPES";
  routine.params = {{"P_INT", DbType::Integer, ParamMode::In, false},
                    {"P_TEXT", DbType::Text, ParamMode::In, false},
                    {"P_BOTH", DbType::Integer, ParamMode::InOut, false},
                    {"P_SEEN", DbType::Text, ParamMode::Out, false}};
  routine.body = [](RoutineCall& call) {
    std::string seen;
    // Covers the three parameters that carry a value in and leaves out P_SEEN. Each entry ends
    // with a blank, so 5 in all three gives "1:5 3:5 1:5 " with a trailing blank.
    for (size_t i = 0; i < 3; ++i) {
      const DbValue& value = call.in(i);
      seen += std::to_string(static_cast<int>(value.type())) + ":" + (value.isNull() ? "-" : value.toText()) + " ";
    }
    call.setOut(3, DbValue::text(seen));
    return 0;
  };
  return routine;
}

// The list protocol: CNT remembers its key in the session's package state,
// GET returns rows from it. A key of -1 makes CNT fail after writing a row.
struct ListState : PackageState {
  int64_t key = 0;
};

void registerListRoutines() {
  RoutineDef count;
  count.name = "ZQT_LIST.CNT";
  count.params = {{"P_KEY", DbType::Integer, ParamMode::In, false},
                  {"P_CNT", DbType::Integer, ParamMode::InOut, false}};
  count.body = [](RoutineCall& call) {
    int64_t key = call.inInteger(0);
    // CNT and GET meet through the package name ZQT_LIST, which must be spelled alike in both
    // bodies.
    call.connection().packageState().get<ListState>("ZQT_LIST").key = key;
    // Set before the failure below, so a test can tell that a failed call does not hand the 3
    // back.
    call.setOut(1, DbValue::integer(3));
    // The row goes in through the caller's own connection and so belongs to its open transaction,
    // which is what lets a failed call be undone without a commit.
    DbStatus status = call.connection().execute("INSERT INTO LOG VALUES (:k)", {DbValue::integer(key)});
    if (!status.ok()) call.raise(status);
    if (key < 0) call.raise(kValueError, "negative key");
    return 0;
  };
  RoutineDef fetch;
  fetch.name = "ZQT_LIST.GET";
  fetch.params = {{"P_VALS", DbType::Integer, ParamMode::Out, true}};
  fetch.body = [](RoutineCall& call) {
    int64_t key = call.connection().packageState().get<ListState>("ZQT_LIST").key;
    // The rows reveal the remembered key: 2 gives 20, 21 and 22.
    for (int i = 0; i < 3; ++i) call.arg(0).rows.push_back(DbValue::integer(key * 10 + i));
    return 0;
  };
  RoutineRegistry::global().add(count);
  RoutineRegistry::global().add(fetch);
}

class BlockCallTest : public ::testing::Test {
 protected:
  // Runs once before the first test, since the registry is global and outlives the fixtures.
  static void SetUpTestSuite() {
    RoutineRegistry::global().add(demoRoutine());
    RoutineRegistry::global().add(echoRoutine());
    RoutineRegistry::global().add(typesRoutine());
    registerListRoutines();
  }

  // gtest builds a new fixture for each test, so server_ is new as well and LOG can be created
  // every time.
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE LOG (K NUMBER(10));").ok());
    session_ = logon();
  }

  std::unique_ptr<DbConnection> logon() {
    std::unique_ptr<DbConnection> connection;
    // EXPECT and not ASSERT, because the fatal gtest macros need a function that returns void.
    EXPECT_TRUE(DbConnection::logon(server_.path(), DbTestServer::kUser, DbTestServer::password(), &connection).ok());
    return connection;
  }

  // Prepares the block and binds every placeholder: scalars to 0, the
  // names in arrays to arrays of maxRows.
  DbStatus run(DbConnection& session, const char* text, std::vector<DbBindValue>* binds,
               const std::vector<std::string>& arrays = {}, size_t maxRows = 10) {
    std::unique_ptr<DbStatement> statement;
    DbStatus status = DbStatement::prepare(session, text, &statement);
    // A refused block returns here with its parse offset and leaves *binds as the caller passed
    // it.
    if (!status.ok()) return status;
    // Drops the results of an earlier run, so one vector can serve several calls. Indexes follow
    // first appearance in the block: in "BEGIN :rc := F(:a)" :rc is 0 and :a is 1.
    binds->assign(statement->placeholderCount(), DbBindValue());
    for (size_t i = 0; i < binds->size(); ++i) {
      DbBindValue& bind = (*binds)[i];
      bind.bound = true;
      bind.value = DbValue::integer(0);
      for (const std::string& name : arrays) {
        if (statement->findPlaceholder(name) == static_cast<int>(i)) bind.isArray = true, bind.maxRows = maxRows;
      }
    }
    int64_t processed = 0;
    return statement->execute(*binds, &processed);
  }

  // Declared before session_ so that it is destroyed after it; the session ends while the server
  // object still exists.
  DbTestServer server_;
  std::unique_ptr<DbConnection> session_;
};

TEST_F(BlockCallTest, CallsTheRoutineWithScalarsAndAnArray) {
  std::unique_ptr<DbStatement> statement;
  // Mixes letter case, doubles a quote inside the literal and ends with a blank after END;, which
  // the parser allows.
  const char* text = "BEGIN :rc := zqt_pkg.DEMO( :li_n, 'it''s', :LO_TEXT, :lio_n, :lo_rows ); END; ";
  ASSERT_TRUE(DbStatement::prepare(*session_, text, &statement).ok());
  // The target and four arguments; the literal 'it''s' takes no placeholder.
  ASSERT_EQ(statement->placeholderCount(), 5u);
  std::vector<DbBindValue> binds(5);
  // Output placeholders are marked as bound too, though they carry no value in.
  for (auto& bind : binds) bind.bound = true;
  // Placeholders are found in either letter case, and the lookup below shows that the colon may be
  // left out.
  binds[statement->findPlaceholder(":LI_N")].value = DbValue::integer(4);
  binds[statement->findPlaceholder("lio_N")].value = DbValue::text("10");  // converted to the parameter's type
  // The reference stays valid because binds is not resized after this.
  DbBindValue& rows = binds[statement->findPlaceholder(":lo_rows")];
  rows.isArray = true;
  // Exactly the four rows that a P_IN of 4 produces, so a full array is still accepted.
  rows.maxRows = 4;
  // An in/out parameter is read, a plain out parameter is not, and the result target counts as
  // written.
  EXPECT_TRUE(statement->readsPlaceholder(statement->findPlaceholder(":lio_n")));
  EXPECT_FALSE(statement->readsPlaceholder(statement->findPlaceholder(":lo_text")));
  EXPECT_TRUE(statement->writesPlaceholder(statement->findPlaceholder(":rc")));
  int64_t processed = 0;
  DbStatus status = statement->execute(binds, &processed);
  ASSERT_TRUE(status.ok()) << status.text;
  EXPECT_EQ(binds[statement->findPlaceholder(":rc")].value, DbValue::integer(7));
  EXPECT_EQ(binds[statement->findPlaceholder(":lo_text")].value, DbValue::text("got it's"));
  // The text "10" became an integer and P_IN was added: 10 + 4.
  EXPECT_EQ(binds[statement->findPlaceholder(":lio_n")].value, DbValue::integer(14));
  ASSERT_EQ(rows.rows.size(), 4u);
  EXPECT_EQ(rows.rows[3], DbValue::integer(103));
  // More rows than the array bind takes: refused, nothing written.
  binds[statement->findPlaceholder(":LI_N")].value = DbValue::integer(5);
  EXPECT_EQ(statement->execute(binds, &processed).code, kArrayTooSmall);
  // Would be 14 + 5 = 19 if the refused call had written its outputs.
  EXPECT_EQ(binds[statement->findPlaceholder(":lio_n")].value, DbValue::integer(14));
}

// A bound value reaches the body in its parameter's type, whether it came
// in that type, in another (converted) or as NULL (kept), call after call
// on the same statement; an in/out value goes back in the parameter's type.
TEST_F(BlockCallTest, EachScalarArgumentArrivesInItsParametersType) {
  std::unique_ptr<DbStatement> statement;
  ASSERT_TRUE(DbStatement::prepare(*session_, "BEGIN ZQT_TYPES(:i, :t, :b, :seen); END;", &statement).ok());
  struct Case {
    DbValue in;
    const char* seen;  // types: 0 NULL, 1 integer, 3 text
    DbValue back;
  } cases[] = {
      {DbValue::integer(5), "1:5 3:5 1:5 ", DbValue::integer(5)},
      {DbValue::text("6"), "1:6 3:6 1:6 ", DbValue::integer(6)},
      {DbValue::null(), "0:- 0:- 0:- ", DbValue::null()},
      {DbValue::real(7.0), "1:7 3:7 1:7 ", DbValue::integer(7)},
      {DbValue::integer(-8), "1:-8 3:-8 1:-8 ", DbValue::integer(-8)},
  };
  // By index: 0 is :i, 1 is :t, 2 is :b and 3 is :seen.
  std::vector<DbBindValue> binds(4);
  for (const Case& c : cases) {
    // Sets the values again in each round, because the previous execute wrote its outputs into the
    // same binds.
    for (auto& bind : binds) bind.bound = true, bind.value = c.in;
    int64_t processed = 0;
    DbStatus status = statement->execute(binds, &processed);
    ASSERT_TRUE(status.ok()) << status.text;
    EXPECT_EQ(binds[3].value, DbValue::text(c.seen)) << c.seen;
    EXPECT_EQ(binds[2].value, c.back) << c.seen;
    // Checks the type as well: the text "6" has to come back as an integer.
    EXPECT_EQ(binds[2].value.type(), c.back.type()) << c.seen;
  }
}

TEST_F(BlockCallTest, AcceptsTheBlockFormsAndRefusesOthersAtTheirOffset) {
  // The offset is 0 on success. Otherwise it points at the first stray byte after END;, at the
  // routine's name when that is unknown or the argument count is wrong, at the start of a bad
  // argument, or at the token found where another was expected, such as END at 46 after a missing
  // semicolon.
  struct Case {
    const char* text;
    int code;
    int offset;
  } cases[] = {
      {"begin :SPRetValue := ZQT_PKG.DEMO( 2, NULL, :a, :b, :c); end;", kOk, 0},
      {"BEGIN\n    :rc := ZQT_PKG.DEMO (\n      -3,\n      'x',\n      :a,\n      :b,\n      :c);\n  END;", kOk, 0},
      {"BEGIN ZQT_PKG.DEMO(1, 'x', :a, :b, :c); END;", kOk, 0},
      {"BEGIN :rc := ZQT_ECHO( hextoraw('0aff'), to_date('19990115172457','yyyymmddhh24miss'), :t); END;", kOk, 0},
      {"BEGIN :rc := ZQT_PKG.DEMO(1, 'x', :a, :b, :c); END; x", kBlockNotUnderstood, 52},
      {"BEGIN :rc := ZQT_PKG.DEMO(1, 'x', :a, :b, :c); END; -- note", kBlockNotUnderstood, 52},
      {"BEGIN :rc := ZQT_PKG.NOPE(1); END;", kBlockNotUnderstood, 13},
      {"BEGIN :rc := ZQT_PKG.DEMO(1, 'x', :a, :b); END;", kBlockNotUnderstood, 13},
      {"BEGIN :rc := ZQT_PKG.DEMO(1, 'x', 'lit', :b, :c); END;", kBlockNotUnderstood, 34},
      {"BEGIN :rc := ZQT_PKG.DEMO(1, 'x', :a, :b, :c) END;", kBlockNotUnderstood, 46},
      {"BEGIN :rc := ZQT_ECHO( hextoraw('0g'), NULL, :t); END;", kBlockNotUnderstood, 23},
      {"BEGIN :rc := ZQT_ECHO( NULL, to_date('19991301000000','yyyymmddhh24miss'), :t); END;", kBlockNotUnderstood, 29},
  };
  for (const Case& c : cases) {
    std::vector<DbBindValue> binds;
    // :c stands for P_ROWS in the ZQT_PKG.DEMO blocks and so needs an array bind.
    DbStatus status = run(*session_, c.text, &binds, {":c"});
    EXPECT_EQ(status.code, c.code) << c.text << ": " << status.text;
    EXPECT_EQ(status.parseOffset, c.offset) << c.text;
  }
  std::vector<DbBindValue> binds;
  // Runs the ZQT_ECHO block again, since the loop discards its binds. Index 1 is :t, after :rc.
  ASSERT_TRUE(run(*session_, cases[3].text, &binds).ok());
  EXPECT_EQ(binds[1].value, DbValue::text("0AFF/19990115172457"));
}

TEST_F(BlockCallTest, ArrayParametersNeedArrayBinds) {
  std::vector<DbBindValue> binds;
  // The same text succeeds in the test above with :c as an array, so it is the binds that are
  // refused here, not the block.
  EXPECT_EQ(run(*session_, "BEGIN :rc := ZQT_PKG.DEMO(1, 'x', :a, :b, :c); END;", &binds).code, kBlockNotUnderstood);
  // Now :c is right, but :b is an array bound to the scalar P_INOUT.
  EXPECT_EQ(run(*session_, "BEGIN :rc := ZQT_PKG.DEMO(1, 'x', :a, :b, :c); END;", &binds, {":b", ":c"}).code,
            kBlockNotUnderstood);
}

TEST_F(BlockCallTest, PackageStateLastsBetweenCallsAndBelongsToTheSession) {
  auto other = logon();
  std::vector<DbBindValue> binds;
  ASSERT_TRUE(run(*session_, "BEGIN :rc := ZQT_LIST.CNT(1, :lio_CNT); END;", &binds).ok());
  EXPECT_EQ(binds[1].value, DbValue::integer(3));
  ASSERT_TRUE(session_->commit().ok());  // the state outlives the transaction
  // The second session stores its key before the first reads its own back, so shared state would
  // make the first session return 20 instead of 10.
  ASSERT_TRUE(run(*other, "BEGIN :rc := ZQT_LIST.CNT(2, :lio_CNT); END;", &binds).ok());
  // The expected first row is the session's key times 10.
  for (auto [session, first] : {std::pair{session_.get(), 10}, std::pair{other.get(), 20}}) {
    ASSERT_TRUE(run(*session, "BEGIN :rc := ZQT_LIST.GET(:lo_VALS); END;", &binds, {":lo_vals"}).ok());
    ASSERT_EQ(binds[1].rows.size(), 3u);
    EXPECT_EQ(binds[1].rows[0], DbValue::integer(first));
    EXPECT_EQ(binds[1].rows[2], DbValue::integer(first + 2));
  }
}

TEST_F(BlockCallTest, AFailedCallUndoesItsChangesAndWritesNoOutputs) {
  std::vector<DbBindValue> binds;
  // The middle call succeeds and leaves a row, so the last failure has earlier work in its
  // transaction that must survive.
  for (int key : {-1, 5, -1}) {  // first in a fresh transaction, then in one with changes
    DbStatus status =
        run(*session_, key < 0 ? "BEGIN :rc := ZQT_LIST.CNT(-1, :n); END;" : "BEGIN :rc := ZQT_LIST.CNT(5, :n); END;",
            &binds);
    EXPECT_EQ(status.code, key < 0 ? kValueError : kOk);
    // run() binds :n to 0, and a failed call leaves that 0 although the body had already set 3.
    EXPECT_EQ(binds[1].value, DbValue::integer(key < 0 ? 0 : 3));
  }
  std::vector<std::vector<DbValue>> rows;
  ASSERT_TRUE(session_->execute("SELECT K FROM LOG", {}, &rows).ok());
  // Undoing nothing would leave three rows, and rolling back the whole transaction on the last
  // failure would leave none.
  ASSERT_EQ(rows.size(), 1u);  // the first call's row stays in the transaction
  EXPECT_EQ(rows[0][0], DbValue::integer(5));
}

}  // namespace
}  // namespace zqdb
