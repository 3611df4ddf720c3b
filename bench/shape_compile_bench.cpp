// What a text with many values costs to compile on a session whose cursors
// share statements by their shape (platform/dbserver/StatementShape.h),
// beside a session compiling every text as it stands. A value bound in
// place of a literal is one more constant the engine factors out of the
// statement and compares with every other it factored, so a shape's
// compile grows with the square of its values; past kMostSharedValues a
// text is compiled as it stands, and costs what it costs on the plain side.
//
// shape_compile: the session's cursor compile of a text of N compared
// values, a new text (and a new shape) at every iteration, so that every
// iteration compiles. shape_cost: the bare engine's compile of the shape
// itself against the text's, whatever the bound, which shows where the
// shape's cost starts.
//
// Argument: values in the text.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatement.h"
#include "platform/dbserver/StatementShape.h"
#include "testsupport/DbTestServer.h"

namespace {

// The one row of T, found by the last comparison of the text's CASE.
std::string lastCompared(int values) { return std::to_string(values - 2); }

// SELECT k FROM T WHERE CASE WHEN N = 0 THEN 1 ... WHEN N = v-2 THEN 1
// ELSE 0 END = 1: values compared values, each a ? in the shape; k, a
// result column, stays in the shape, which is new for every k.
std::string caseText(int values, int k, bool shaped) {
  std::string text = "SELECT " + std::to_string(k) + " FROM T WHERE CASE";
  for (int i = 0; i < values - 1; ++i) text += " WHEN N = " + (shaped ? "?" : std::to_string(i)) + " THEN 1";
  return text + " ELSE 0 END = " + (shaped ? "?" : "1");
}

const char* tables(int values) {
  static std::string sql;
  sql = "CREATE TABLE T (N INTEGER); INSERT INTO T VALUES (" + lastCompared(values) + ");";
  return sql.c_str();
}

// The timed loop of every row: a new text at each iteration, made outside
// the timing, then compiled (or its shape, shaped).
template <typename Compile>
void timeCompiles(benchmark::State& state, bool shaped, Compile compile) {
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = caseText(static_cast<int>(state.range(0)), ++k, shaped);
    state.ResumeTiming();
    if (!compile(text)) {
      state.SkipWithError("compile failed");
      break;
    }
  }
}

// The session's cursor compile; the check runs the statement and reads
// its row, and whether it was compiled from the text's shape.
struct CursorSide {
  zqdb::DbTestServer server{zqdb::DbTestServer::kUser, "test.db", "/dev/shm"};
  std::unique_ptr<zqdb::DbConnection> session;

  bool open(int values, bool shared) {
    if (!server.status().ok() || !server.admin().runSqlText(tables(values)).ok() ||
        !zqdb::DbConnection::logon(server.path(), zqdb::DbTestServer::kUser, zqdb::DbTestServer::password(), &session)
             .ok()) {
      return false;
    }
    session->setShapesShared(shared);
    return true;
  }
  std::unique_ptr<zqdb::DbStatement> compile(const std::string& text) {
    std::unique_ptr<zqdb::DbStatement> statement;
    if (!session->prepareForCursor(text, &statement).ok()) statement.reset();
    return statement;
  }
  bool answers(const std::string& text, int k, bool* shared) {
    std::unique_ptr<zqdb::DbStatement> statement = compile(text);
    std::vector<zqdb::DbValue> row;
    int64_t processed = 0;
    std::vector<zqdb::DbBindValue> binds;
    bool answered = statement != nullptr && statement->execute(binds, &processed).ok() && statement->fetch(&row).ok() &&
                    row.size() == 1 && row[0].toText() == std::to_string(k);
    if (answered) *shared = statement->isShared();
    return answered;
  }
};

void timeCursorCompile(benchmark::State& state, bool sharing) {
  const int values = static_cast<int>(state.range(0));
  CursorSide side;
  bool shared = false;
  if (!side.open(values, sharing) || !side.answers(caseText(values, -1, false), -1, &shared)) {
    state.SkipWithError("the check failed");
    return;
  }
  // The check: the sharing session compiles from the shape up to the bound
  // only; the other never does.
  if (shared != (sharing && values <= zqdb::kMostSharedValues)) {
    state.SkipWithError("shared where it should not be, or not where it should");
    return;
  }
  timeCompiles(state, false, [&side](const std::string& text) { return side.compile(text) != nullptr; });
}

void shapeCompileOurs(benchmark::State& state) { timeCursorCompile(state, true); }
void shapeCompileBaseline(benchmark::State& state) { timeCursorCompile(state, false); }

// The bare engine's compile of the shape (ours) or of the text.
void timeEngineCompile(benchmark::State& state, bool shaped) {
  const int values = static_cast<int>(state.range(0));
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  bool checked = sqlite3_open(":memory:", &db) == SQLITE_OK &&
                 sqlite3_exec(db, tables(values), nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_prepare_v2(db, caseText(values, -1, shaped).c_str(), -1, &statement, nullptr) == SQLITE_OK;
  // The check: the shape with the text's values bound (i for the i-th
  // WHEN, 1 for the END's) answers its row.
  for (int i = 0; checked && shaped && i < values; ++i) {
    checked = sqlite3_bind_int(statement, i + 1, i < values - 1 ? i : 1) == SQLITE_OK;
  }
  checked = checked && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == -1;
  sqlite3_finalize(statement);
  if (!checked) {
    sqlite3_close(db);
    state.SkipWithError("the check failed");
    return;
  }
  timeCompiles(state, shaped, [db](const std::string& text) {
    sqlite3_stmt* compiled = nullptr;
    bool ok = sqlite3_prepare_v2(db, text.c_str(), -1, &compiled, nullptr) == SQLITE_OK;
    sqlite3_finalize(compiled);
    return ok;
  });
  sqlite3_close(db);
}

void shapeCostOurs(benchmark::State& state) { timeEngineCompile(state, true); }
void shapeCostBaseline(benchmark::State& state) { timeEngineCompile(state, false); }

void compiledCounts(benchmark::internal::Benchmark* b) {
  b->ArgName("values")->Unit(benchmark::kMillisecond);
  for (int values : {100, zqdb::kMostSharedValues, 5000, 20000, 40000}) b->Arg(values);
}

void costCounts(benchmark::internal::Benchmark* b) {
  b->ArgName("values")->Unit(benchmark::kMillisecond);
  for (int values : {10, 30, 100, 300, 1000, 3000}) b->Arg(values);
}

BENCHMARK(shapeCompileOurs)->Name("shape_compile/ours")->Apply(compiledCounts);
BENCHMARK(shapeCompileBaseline)->Name("shape_compile/baseline")->Apply(compiledCounts);
BENCHMARK(shapeCostOurs)->Name("shape_cost/ours")->Apply(costCounts);
BENCHMARK(shapeCostBaseline)->Name("shape_cost/baseline")->Apply(costCounts);

}  // namespace

BENCHMARK_MAIN();
