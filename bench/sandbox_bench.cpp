// What a session's CREATE TABLE costs in a file that already holds many
// tables of sessions, each with a foreign key to itself: the server checks
// the keys of the new table and of the tables whose text names it, so the
// cost should stay flat however many tables the file holds. Beside it the
// same statements on a bare engine connection to a file of the same tables.
//
// One iteration makes a table with a key to itself and commits; dropping
// it again is not timed. Files live on the memory file system, so that
// the flushes at commit do not hide the work.
//
// Argument: tables in the file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "testsupport/DbTestServer.h"

namespace {

constexpr const char* kCreate = "CREATE TABLE NEW_ONE (ID INTEGER PRIMARY KEY, UP REFERENCES NEW_ONE (ID))";
constexpr const char* kDrop = "DROP TABLE NEW_ONE";

// Fills the file with tables, each with a key naming itself, as sessions
// leave them.
bool addTables(const std::string& path, int tables) {
  sqlite3* file = nullptr;
  if (sqlite3_open(path.c_str(), &file) != SQLITE_OK) {
    sqlite3_close(file);
    return false;
  }
  std::string sql = "BEGIN;";
  for (int i = 0; i < tables; ++i) {
    std::string name = "S_" + std::to_string(i);
    sql += "CREATE TABLE " + name + " (ID INTEGER PRIMARY KEY, UP REFERENCES " + name + " (ID));";
  }
  bool ok = sqlite3_exec(file, (sql + "COMMIT;").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(file);
  return ok;
}

// The timed loop of both sides: run makes or drops the table and commits.
template <typename Run>
void timeCreates(benchmark::State& state, Run run) {
  for (auto _ : state) {
    if (!run(kCreate)) {
      state.SkipWithError("create failed");
      break;
    }
    state.PauseTiming();
    bool dropped = run(kDrop);
    state.ResumeTiming();
    if (!dropped) {
      state.SkipWithError("drop failed");
      break;
    }
  }
}

void sandboxCreateOurs(benchmark::State& state) {
  zqdb::DbTestServer server(zqdb::DbTestServer::kUser, "test.db", "/dev/shm");
  if (!server.status().ok() || !server.admin().runSqlText("CREATE TABLE T (N NUMBER(10)); ANALYZE;").ok() ||
      !addTables(server.path(), static_cast<int>(state.range(0)))) {
    state.SkipWithError("server not made");
    return;
  }
  std::unique_ptr<zqdb::DbConnection> session;
  if (!zqdb::DbConnection::logon(server.path(), zqdb::DbTestServer::kUser, zqdb::DbTestServer::password(), &session)
           .ok()) {
    state.SkipWithError("no session");
    return;
  }
  auto run = [&session](const char* sql) { return session->execute(sql, {}).ok() && session->commit().ok(); };
  // The check: at this size a key naming the engine's own table is still
  // refused, and the table made is there with its key.
  zqdb::DbStatus refused = session->execute("CREATE TABLE EV (X TEXT REFERENCES sqlite_stat1 (tbl))", {});
  std::vector<std::vector<zqdb::DbValue>> rows;
  bool made = refused.code == zqdb::kInsufficientPrivileges && session->commit().ok() && run(kCreate) &&
              session->execute("SELECT \"table\" FROM pragma_foreign_key_list('NEW_ONE')", {}, &rows).ok() &&
              rows.size() == 1 && rows[0][0].data() == "NEW_ONE" && run(kDrop);
  if (!made) {
    state.SkipWithError("the check failed");
    return;
  }
  timeCreates(state, run);
}

void sandboxCreateBaseline(benchmark::State& state) {
  zqdb::DbTestServer server(zqdb::DbTestServer::kUser, "test.db", "/dev/shm");
  sqlite3* db = nullptr;
  if (!server.status().ok() || !addTables(server.path(), static_cast<int>(state.range(0))) ||
      sqlite3_open(server.path().c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    state.SkipWithError("file not made");
    return;
  }
  sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  auto run = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  sqlite3_stmt* keys = nullptr;
  bool made = run(kCreate) &&
              sqlite3_prepare_v2(db, "SELECT \"table\" FROM pragma_foreign_key_list('NEW_ONE')", -1, &keys, nullptr) ==
                  SQLITE_OK &&
              sqlite3_step(keys) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(keys, 0))) == "NEW_ONE";
  sqlite3_finalize(keys);
  if (!made || !run(kDrop)) {
    sqlite3_close(db);
    state.SkipWithError("the check failed");
    return;
  }
  timeCreates(state, run);
  sqlite3_close(db);
}

void tableCounts(benchmark::internal::Benchmark* b) {
  b->ArgName("tables")->Arg(0)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(sandboxCreateOurs)->Name("sandbox_create/ours")->Apply(tableCounts);
BENCHMARK(sandboxCreateBaseline)->Name("sandbox_create/baseline")->Apply(tableCounts);

}  // namespace

BENCHMARK_MAIN();
