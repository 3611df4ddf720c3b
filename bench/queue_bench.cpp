// Put and get round trips, committed, of the table queue and of the
// embedded queue manager, each beside a bare insert and delete of the same
// payload in a database file kept the same way (write-ahead log, the same
// synchronous level), with a queue that is empty or already holds many
// waiting messages. The no-flush variants keep every file on a memory file
// system, where the flush that ends each commit costs nothing, so that they
// show the work around the disk.
//
// Arguments: payload bytes, messages waiting.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/mqi/QueueManagerAdmin.h"
#include "platform/mqi/mqi.h"
#include "queue/src/VQueue.h"
#include "queue/src/ZQQQueue.h"
#include "schema/queue_routines/QueueSectionRows.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

// Where the files go: flushed to disk, or kept in memory.
enum class Storage { kDisk, kMemory };

const char* parentFolder(Storage storage) { return storage == Storage::kDisk ? "/tmp" : "/dev/shm"; }

// A folder of its own for one benchmark run, removed afterwards.
class ScratchFolder {
 public:
  explicit ScratchFolder(Storage storage) {
    std::string pattern = std::string(parentFolder(storage)) + "/zqbench-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool ok() const { return !path_.empty(); }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

template <Storage kStorage>
void tableQueueRoundTrip(benchmark::State& state) {
  const int waiting = static_cast<int>(state.range(1));
  const int bytes = static_cast<int>(state.range(0));
  zqqschema::QueueTestServer server(parentFolder(kStorage));
  zqqschema::QueueLayout layout;
  layout.name = "BENCH";
  // A message takes one slot per page of the table queue.
  const int pages = (bytes + zqqschema::kPageSize - 1) / zqqschema::kPageSize;
  layout.sectionSizes = {(waiting + 10) * pages};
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
  std::string payload(static_cast<size_t>(bytes), 'p');  // put takes a writable buffer
  const int length = static_cast<int>(payload.size());
  session->beginTransaction("");
  for (int i = 0; i < waiting; ++i) {
    if (queue->put(payload.data(), length) != 1) {
      state.SkipWithError(queue->errorText());
      return;
    }
  }
  session->commitTransaction("");
  for (auto _ : state) {
    session->beginTransaction("");
    bool ok = queue->put(payload.data(), length) == 1 && queue->get() != nullptr;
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

// The bare round trip in the table queue's way (one transaction, default
// synchronous level, which flushes every commit) or the queue manager's (a
// transaction for the put and one for the get, as a message put is seen only
// once committed; NORMAL, which flushes at checkpoints).
enum class Durability { kTableQueue, kQueueManager };

template <Storage kStorage, Durability kDurability>
void bareSqliteRoundTrip(benchmark::State& state) {
  ScratchFolder folder(kStorage);
  sqlite3* db = nullptr;
  if (!folder.ok() || sqlite3_open(folder.file("bare.db").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("no database file");
    sqlite3_close(db);
    return;
  }
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  const bool commitBetween = kDurability == Durability::kQueueManager;
  if (commitBetween) sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE Q (ID INTEGER PRIMARY KEY, DATA BLOB)", nullptr, nullptr, nullptr);
  const std::string payload(static_cast<size_t>(state.range(0)), 'p');
  {
    Statement begin(db, "BEGIN"), commit(db, "COMMIT");
    Statement insert(db, "INSERT INTO Q (DATA) VALUES (?)");
    Statement take(db, "DELETE FROM Q WHERE ID = (SELECT MIN(ID) FROM Q) RETURNING DATA");
    sqlite3_bind_blob(insert.get(), 1, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
    begin.run();
    for (int64_t i = 0; i < state.range(1); ++i) insert.run();
    commit.run();
    for (auto _ : state) {
      bool put = begin.run() && insert.run() && (!commitBetween || (commit.run() && begin.run()));
      if (!put || !take.run() || !commit.run()) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
  }
  sqlite3_close(db);
}

// A connection to a new queue manager with its queue open for put and get;
// each put and get outside a unit of work, so committed by itself.
class BenchQueueManager {
 public:
  BenchQueueManager(const ScratchFolder& folder, int64_t maxDepth) : path_(folder.file("bench.qm")) {
    std::string error;
    std::unique_ptr<zqmq::QueueManagerAdmin> admin;
    if (!zqmq::QueueManagerAdmin::createManager(path_, &error) ||
        !zqmq::QueueManagerAdmin::open(path_, &admin, &error) || !admin->defineQueue("BENCH", maxDepth, &error)) {
      return;
    }
    MQLONG cc, rc;
    MQCONN(path_.c_str(), &hconn_, &cc, &rc);
    if (rc != MQRC_NONE) return;
    MQOD od;
    std::strncpy(od.ObjectName, "BENCH", MQ_Q_NAME_LENGTH);
    MQOPEN(hconn_, &od, MQOO_INPUT_AS_Q_DEF | MQOO_OUTPUT, &hobj_, &cc, &rc);
    ok_ = rc == MQRC_NONE;
  }
  ~BenchQueueManager() {
    MQLONG cc, rc;
    if (hconn_ != MQHC_UNUSABLE_HCONN) MQDISC(&hconn_, &cc, &rc);
  }
  bool ok() const { return ok_; }

  bool put(std::string& payload, MQLONG options = MQPMO_NO_SYNCPOINT) {
    MQMD md;
    MQPMO pmo;
    pmo.Options = options;
    MQLONG cc, rc;
    MQPUT(hconn_, hobj_, &md, &pmo, static_cast<MQLONG>(payload.size()), payload.data(), &cc, &rc);
    return rc == MQRC_NONE;
  }
  // Puts count messages in one unit of work.
  bool fill(std::string& payload, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
      if (!put(payload, MQPMO_SYNCPOINT)) return false;
    }
    MQLONG cc, rc;
    MQCMIT(hconn_, &cc, &rc);
    return rc == MQRC_NONE;
  }
  bool get(std::string& buffer) {
    MQMD md;
    MQGMO gmo;
    gmo.Options = MQGMO_NO_SYNCPOINT;
    MQLONG length = 0, cc, rc;
    MQGET(hconn_, hobj_, &md, &gmo, static_cast<MQLONG>(buffer.size()), buffer.data(), &length, &cc, &rc);
    return rc == MQRC_NONE;
  }

 private:
  std::string path_;
  MQHCONN hconn_ = MQHC_UNUSABLE_HCONN;
  MQHOBJ hobj_ = MQHO_UNUSABLE_HOBJ;
  bool ok_ = false;
};

void queueManagerRoundTrip(benchmark::State& state) {
  const int64_t waiting = state.range(1);
  ScratchFolder folder(Storage::kDisk);
  BenchQueueManager manager(folder, waiting + 10);
  std::string payload(static_cast<size_t>(state.range(0)), 'p');
  std::string buffer(payload.size(), '\0');
  if (!folder.ok() || !manager.ok()) {
    state.SkipWithError("queue manager not made");
    return;
  }
  if (!manager.fill(payload, waiting)) {
    state.SkipWithError("waiting messages not put");
    return;
  }
  for (auto _ : state) {
    if (!manager.put(payload) || !manager.get(buffer)) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
}

// 100 bytes and 10 KB, with an empty queue and with 20,000 waiting.
void payloadsAndDepths(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgsProduct({{100, 10240}, {0, 20000}})->UseRealTime();
}

}  // namespace

BENCHMARK(tableQueueRoundTrip<Storage::kDisk>)->Name("queue_round_trip/ours")->Apply(payloadsAndDepths);
BENCHMARK(bareSqliteRoundTrip<Storage::kDisk, Durability::kTableQueue>)->Name("queue_round_trip/baseline")->Apply(payloadsAndDepths);
BENCHMARK(tableQueueRoundTrip<Storage::kMemory>)->Name("queue_round_trip_noflush/ours")->Apply(payloadsAndDepths);
BENCHMARK(bareSqliteRoundTrip<Storage::kMemory, Durability::kTableQueue>)
    ->Name("queue_round_trip_noflush/baseline")
    ->Apply(payloadsAndDepths);
BENCHMARK(queueManagerRoundTrip)->Name("qmgr_round_trip/ours")->Apply(payloadsAndDepths);
BENCHMARK(bareSqliteRoundTrip<Storage::kDisk, Durability::kQueueManager>)->Name("qmgr_round_trip/baseline")->Apply(payloadsAndDepths);

BENCHMARK_MAIN();
