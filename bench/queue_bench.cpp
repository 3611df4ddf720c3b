// The table queue's put and get of a 100-byte message, committed, beside a
// bare insert and delete of the same payload in a database file kept the
// same way (write-ahead log, default synchronous level).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "queue/src/VQueue.h"
#include "queue/src/ZQQQueue.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

void tableQueueRoundTrip(benchmark::State& state) {
  zqqschema::QueueTestServer server;
  zqqschema::QueueLayout layout;
  layout.name = "BENCH";
  layout.sectionSizes = {10};
  if (!server.status().ok() || !server.createQueue(layout).ok()) {
    state.SkipWithError("queue server not made");
    return;
  }
  std::unique_ptr<DbmsSession> session(OpenDbmsSession(server.server().c_str(), zqqschema::QueueTestServer::kUser,
                                                       server.password().c_str(), "db", kDbmsOracle));
  std::unique_ptr<VQueue> queue(session && session->ok() ? CreateQueue("BENCH", session.get(), kDbmsOracle, 0)
                                                         : nullptr);
  if (queue == nullptr) {
    state.SkipWithError("queue not opened");
    return;
  }
  std::string payload(static_cast<size_t>(state.range(0)), 'p');  // put takes a writable buffer
  for (auto _ : state) {
    session->beginTransaction("");
    bool ok = queue->put(payload.data(), static_cast<int>(payload.size())) == 1 && queue->get() != nullptr;
    if (!ok || session->commitTransaction("") != 1) {
      state.SkipWithError(queue->errorText());
      break;
    }
  }
}

// A statement prepared once on the connection.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  sqlite3_stmt* get() const { return statement_; }
  // Runs the statement to its end and makes it ready again.
  bool run() {
    int rc;
    while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
    }
    sqlite3_reset(statement_);
    return rc == SQLITE_DONE;
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

void bareSqliteRoundTrip(benchmark::State& state) {
  char folder[] = "/tmp/zqbench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string path = std::string(folder) + "/bare.db";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE Q (ID INTEGER PRIMARY KEY, DATA BLOB)", nullptr, nullptr, nullptr);
  const std::string payload(static_cast<size_t>(state.range(0)), 'p');
  {
    Statement begin(db, "BEGIN"), commit(db, "COMMIT");
    Statement insert(db, "INSERT INTO Q (DATA) VALUES (?)");
    Statement take(db, "DELETE FROM Q WHERE ID = (SELECT MIN(ID) FROM Q) RETURNING DATA");
    for (auto _ : state) {
      sqlite3_bind_blob(insert.get(), 1, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
      if (!begin.run() || !insert.run() || !take.run() || !commit.run()) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
  }
  sqlite3_close(db);
  std::remove((path + "-wal").c_str());
  std::remove((path + "-shm").c_str());
  std::remove(path.c_str());
  rmdir(folder);
}

}  // namespace

BENCHMARK(tableQueueRoundTrip)->Name("queue_round_trip/ours")->Arg(100)->UseRealTime();
BENCHMARK(bareSqliteRoundTrip)->Name("queue_round_trip/baseline")->Arg(100)->UseRealTime();

BENCHMARK_MAIN();
