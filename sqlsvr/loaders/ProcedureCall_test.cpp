// Procedure calls one after another on one session: each takes the call
// the one before gave back, and must see nothing of its values, rows or
// columns, hold nothing open between runs, and start afresh once the
// session's connection closed or opened again.
#include "sqlsvr/loaders/ProcedureCall.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLobj.h"
#include "testsupport/SessionTestServer.h"

namespace {

using zqdb::DbColumn;
using zqdb::DbValue;

// ROWS (n in, twice out, label out): n rows of (I, NAME) and, when n is 3,
// a third column WIDE; twice is 2n and label "n=<n>". ADD_T (n in): adds
// the row n to T.
void registerProcedures() {
  zqdb::RoutineDef rows;
  rows.name = "ROWS";
  rows.params = {{"N", zqdb::DbType::Integer, zqdb::ParamMode::In},
                 {"TWICE", zqdb::DbType::Integer, zqdb::ParamMode::Out},
                 {"LABEL", zqdb::DbType::Text, zqdb::ParamMode::Out}};
  rows.body = [](zqdb::RoutineCall& call) {
    const int64_t n = call.inInteger("N");
    std::vector<DbColumn> columns = {{"I", zqdb::kColumnNumber, 22}, {"NAME", zqdb::kColumnVarchar, 10}};
    if (n == 3) columns.push_back({"WIDE", zqdb::kColumnVarchar, 30});
    auto& set = call.addResultSet(columns);
    for (int64_t i = 0; i < n; ++i) {
      set.rows.push_back({DbValue::integer(i), DbValue::text("row" + std::to_string(i))});
      if (n == 3) set.rows.back().push_back(DbValue::text("wide"));
    }
    call.setOut("TWICE", DbValue::integer(2 * n));
    call.setOut("LABEL", DbValue::text("n=" + std::to_string(n)));
    return 0;
  };
  ASSERT_TRUE(zqdb::RoutineRegistry::global().addProcedure(rows));
  zqdb::RoutineDef add;
  add.name = "ADD_T";
  add.params = {{"N", zqdb::DbType::Integer, zqdb::ParamMode::In}};
  add.body = [](zqdb::RoutineCall& call) {
    zqdb::DbStatus status = call.connection().execute("INSERT INTO T (A) VALUES (?)", {call.in("N")});
    if (!status.ok()) call.raise(status);
    return 0;
  };
  ASSERT_TRUE(zqdb::RoutineRegistry::global().addProcedure(add));
}

class ProcedureCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    registerProcedures();
    session_ = open();
    ASSERT_EQ(session_->ok(), 1);
  }

  std::unique_ptr<DbmsSession> open() const {
    return std::make_unique<DbmsSession>(server_.server().c_str(), SessionTestServer::kUser, server_.password().c_str(),
                                         "sessions", kDbmsSybase);
  }

  // One call of ROWS: its rows as "I:NAME[:WIDE]" joined by blanks, then
  // twice and label; "failed" when the run failed.
  std::string rows(int n) {
    int twice = -1;
    char label[9] = "unset";
    ProcedureCall call(session_.get(), "ROWS");
    call.in("n", &n).out("twice", &twice).out("label", label, 8);
    if (call.row(0).columns() != 0) return "rows before the run";
    const int count = call.run();
    if (count < 0) return "failed";
    std::string text;
    for (int i = 0; i < count; ++i) {
      ProcedureRow row = call.row(i);
      char name[11];
      text += std::to_string(row.integer(0)) + ":" + (row.text(1, name, sizeof name) ? name : "?");
      if (row.columns() == 3 && row.text(2, name, sizeof name)) text += std::string(":") + name;
      // The text where the row holds it is the one copied out; past the
      // row's columns there is none.
      const char* held = row.textAt(row.columns() - 1);
      if (held == nullptr || std::string(held) != name) text += "(the text in place differs) ";
      if (row.textAt(row.columns()) != nullptr) text += "(a text past the row) ";
      text += " ";
    }
    if (call.row(count).columns() != 0) text += "a row past the end ";
    return text + std::to_string(twice) + " " + label;
  }

  SessionTestServer server_;
  std::unique_ptr<DbmsSession> session_;
};

// Calls of one procedure in turn, with more rows, fewer, none and more
// columns: each has its own outputs, rows and columns.
TEST_F(ProcedureCallTest, EachCallHasItsOwnValuesRowsAndColumns) {
  EXPECT_EQ(rows(2), "0:row0 1:row1 4 n=2");
  EXPECT_EQ(rows(1), "0:row0 2 n=1");
  EXPECT_EQ(rows(0), "0 n=0");
  EXPECT_EQ(rows(3), "0:row0:wide 1:row1:wide 2:row2:wide 6 n=3");
  EXPECT_EQ(rows(1), "0:row0 2 n=1");

  // A call that cannot start has no rows, not those of the call before.
  int n = 2;
  ProcedureCall refused(session_.get(), "ROWS");
  refused.in("n", &n).out("bad name", &n).out("label", nullptr, 0);
  EXPECT_LT(refused.run(), 0);
  EXPECT_EQ(refused.row(0).columns(), 0);
}

// Each run is committed as it ends: another session sees its row at once
// and can write the same table without waiting for a lock.
TEST_F(ProcedureCallTest, EachRunCommitsAndHoldsNoLock) {
  std::unique_ptr<DbmsSession> other = open();
  ASSERT_EQ(other->ok(), 1);
  for (int n = 1; n <= 3; ++n) {
    ProcedureCall call(session_.get(), "ADD_T");
    call.in("n", &n);
    ASSERT_GE(call.run(), 0) << n;
    EXPECT_EQ(server_.committedRows(), 2 * n - 1) << "the run's row, committed";
    SQLobj insert(kDbmsSybase);
    EXPECT_EQ(insert.execute(other.get(), ("insert into T (A) values (" + std::to_string(100 + n) + ")").c_str()), 1)
        << n;
    EXPECT_EQ(server_.committedRows(), 2 * n) << "the other session's row";
  }
}

// Once the connection closed no call runs; once it opened again, calls run
// as on a new session.
TEST_F(ProcedureCallTest, CallsAfterTheConnectionClosedOrReopenedStartAfresh) {
  EXPECT_EQ(rows(2), "0:row0 1:row1 4 n=2");
  session_->disconnect();
  EXPECT_EQ(rows(2), "failed");
  ASSERT_EQ(session_->connect(), 1);
  EXPECT_EQ(rows(3), "0:row0:wide 1:row1:wide 2:row2:wide 6 n=3");
  EXPECT_EQ(rows(2), "0:row0 1:row1 4 n=2");
}

}  // namespace
