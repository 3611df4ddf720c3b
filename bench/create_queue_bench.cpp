// The admin program's making of a table queue (its rows, and one zeroed slot
// row per slot, about 2 KB each) beside the engine's own bulk insert of the
// same slot rows into a bare database file kept the same way (write-ahead
// log, default synchronous level): one transaction, one prepared insert
// bound afresh per row. What is measured is that a queue of the largest
// section takes a few times the bare insert, not minutes.
//
// Argument: slots. Each iteration makes one queue on a fresh server (or
// fills a fresh file); only the making is timed, and the first made is
// checked (every slot row there, every block zeroed) before anything is.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "schema/queue_routines/QueueAdmin.h"
#include "schema/queue_routines/QueueTestServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

const char kSlotColumns[] =
    "SLOT, SLOT_SKIP, DATA_SIZE, WRAP_CNT, MSG_SEG, MSG_TOT, LUW_IND, LUW_SEG, LUW_TOT, DT_TM, DATA_BLK1, DATA_BLK2,"
    " DATA_BLK3, DATA_BLK4, DATA_BLK5, DATA_BLK6, DATA_BLK7, DATA_BLK8";
// Every slot row with its blocks zeroed, of all there are.
const char kZeroedRows[] =
    "SELECT COUNT(*) FROM ZQQ_SLOT WHERE DATA_BLK1 = zeroblob(235) AND DATA_BLK8 = zeroblob(235)";

void createQueue(benchmark::State& state) {
  const int slots = static_cast<int>(state.range(0));
  bool checked = false;
  for (auto _ : state) {
    state.PauseTiming();
    auto server = std::make_unique<zqqschema::QueueTestServer>();
    if (!server->status().ok()) return state.SkipWithError("server not made");
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    zqdb::DbStatus made = zqqschema::createTableQueue(server->admin(), "BIG", {slots});
    state.SetIterationTime(secondsSince(start));
    if (!made.ok()) return state.SkipWithError(made.text.c_str());
    int64_t rows = 0;
    if (!checked && (!server->admin().queryInteger(kZeroedRows, {}, &rows).ok() || rows != slots))
      return state.SkipWithError("the queue's slot rows are not all there");
    checked = true;
    state.PauseTiming();
    server.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * slots);
}

// The slot table as the schema has it, in a file of its own.
const char kSlotTable[] =
    "CREATE TABLE ZQQ_SLOT (SLOT NUMBER(10) NOT NULL PRIMARY KEY CHECK (SLOT >= 0), SLOT_SKIP NUMBER(10) NOT NULL,"
    " DATA_SIZE NUMBER(10) NOT NULL, WRAP_CNT NUMBER(10) NOT NULL, MSG_SEG NUMBER(10) NOT NULL,"
    " MSG_TOT NUMBER(10) NOT NULL, LUW_IND NUMBER(10) NOT NULL, LUW_SEG NUMBER(10) NOT NULL,"
    " LUW_TOT NUMBER(10) NOT NULL, DT_TM VARCHAR2(21) NOT NULL CHECK (length(DT_TM) <= 21), DATA_BLK1 RAW(235),"
    " DATA_BLK2 RAW(235), DATA_BLK3 RAW(235), DATA_BLK4 RAW(235), DATA_BLK5 RAW(235), DATA_BLK6 RAW(235),"
    " DATA_BLK7 RAW(235), DATA_BLK8 RAW(235))";

bool bulkInsert(sqlite3* db, int slots) {
  sqlite3_stmt* insert = nullptr;
  const std::string sql =
      std::string("INSERT INTO ZQQ_SLOT (") + kSlotColumns +
      ") VALUES (?1, 0, 0, 0, 0, 0, 0, 0, 0, 'Jan 15 1999 17:24:57', ?2, ?2, ?2, ?2, ?2, ?2, ?2, ?2)";
  bool done = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) == SQLITE_OK;
  for (int slot = 0; done && slot < slots; ++slot) {
    sqlite3_bind_int(insert, 1, slot);
    sqlite3_bind_zeroblob(insert, 2, 235);
    done = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
  }
  sqlite3_finalize(insert);
  return done && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void bareBulkInsert(benchmark::State& state) {
  const int slots = static_cast<int>(state.range(0));
  bool checked = false;
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = "/tmp/zqbench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return state.SkipWithError("no folder");
    sqlite3* db = nullptr;
    bool ready = sqlite3_open((folder + "/bare.db").c_str(), &db) == SQLITE_OK &&
                 sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(db, kSlotTable, nullptr, nullptr, nullptr) == SQLITE_OK;
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    const bool inserted = ready && bulkInsert(db, slots);
    state.SetIterationTime(secondsSince(start));
    sqlite3_stmt* count = nullptr;
    bool whole = inserted && sqlite3_prepare_v2(db, kZeroedRows, -1, &count, nullptr) == SQLITE_OK &&
                 sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) == slots;
    sqlite3_finalize(count);
    state.PauseTiming();
    sqlite3_close(db);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.ResumeTiming();
    if (!inserted || (!checked && !whole)) return state.SkipWithError("the slot rows are not all there");
    checked = true;
  }
  state.SetItemsProcessed(state.iterations() * slots);
}

void slotCounts(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1000)->Arg(100000)->ArgName("slots")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(createQueue)->Name("create_queue/ours")->Apply(slotCounts);
BENCHMARK(bareBulkInsert)->Name("create_queue/baseline")->Apply(slotCounts);

BENCHMARK_MAIN();
