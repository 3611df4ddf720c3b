// Put and get round trips, committed, of the table queue and of the
// embedded queue manager, each beside a bare insert and delete of the same
// payload in a database file kept the same way (write-ahead log, the same
// synchronous level), with a queue that is empty or already holds many
// waiting messages. The no-flush variants keep every file on a memory file
// system, where the flush that ends each commit costs nothing, so that they
// show the work around the disk.
//
// Arguments: payload bytes, messages waiting.
//
// Most of a queue manager round trip's wall time is the flushes at its
// file's checkpoints, which the disk's other work disturbs: to compare the
// depths, take the median of several repetitions of a few seconds each,
// interleaved (--benchmark_filter=qmgr --benchmark_min_time=2
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/mqi/QueueManagerAdmin.h"
#include "platform/mqi/mqi.h"
#include "queue/src/VQueue.h"
#include "queue/src/ZQQQueue.h"
#include "queue/src/ZqmsgStruct.h"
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
  if (session->beginTransaction("") != 1) {
    state.SkipWithError("transaction not begun");
    return;
  }
  for (int i = 0; i < waiting; ++i) {
    if (queue->put(payload.data(), length) != 1) {
      state.SkipWithError(queue->errorText());
      return;
    }
  }
  if (session->commitTransaction("") != 1) {
    state.SkipWithError("waiting messages not committed");
    return;
  }
  for (auto _ : state) {
    bool ok = session->beginTransaction("") == 1 && queue->put(payload.data(), length) == 1;
    const ZqmsgStruct* got = ok ? queue->get() : nullptr;
    // The message got back is a whole one: a page lost or doubled shows in its length.
    if (got == nullptr || got->length != length || session->commitTransaction("") != 1) {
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
  // Runs the statement to its end and makes it ready again; the bytes of
  // the first column of the last row it returned go to rowBytes.
  bool run(int* rowBytes = nullptr) {
    int rc;
    while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
      if (rowBytes != nullptr) *rowBytes = sqlite3_column_bytes(statement_, 0);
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
    // The table queue takes the oldest message; the queue manager's round
    // trip gets back the message it put (see queueManagerRoundTrip).
    Statement take(db, commitBetween ? "DELETE FROM Q WHERE ID = (SELECT MAX(ID) FROM Q) RETURNING DATA"
                                     : "DELETE FROM Q WHERE ID = (SELECT MIN(ID) FROM Q) RETURNING DATA");
    sqlite3_bind_blob(insert.get(), 1, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
    begin.run();
    for (int64_t i = 0; i < state.range(1); ++i) insert.run();
    commit.run();
    for (auto _ : state) {
      bool put = begin.run() && insert.run() && (!commitBetween || (commit.run() && begin.run()));
      int taken = -1;
      if (!put || !take.run(&taken) || taken != static_cast<int>(payload.size()) || !commit.run()) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
  }
  sqlite3_close(db);
}

// A connection to a new queue manager with its queue open for put, get and
// inquire; each put and get outside a unit of work, so committed by itself.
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
    MQOPEN(hconn_, &od, MQOO_INPUT_AS_Q_DEF | MQOO_OUTPUT | MQOO_INQUIRE, &hobj_, &cc, &rc);
    ok_ = rc == MQRC_NONE;
  }
  ~BenchQueueManager() {
    MQLONG cc, rc;
    if (hconn_ != MQHC_UNUSABLE_HCONN) MQDISC(&hconn_, &cc, &rc);
  }
  bool ok() const { return ok_; }

  bool put(std::string& payload, MQLONG priority, MQLONG options = MQPMO_NO_SYNCPOINT) {
    MQMD md;
    md.Priority = priority;
    MQPMO pmo;
    pmo.Options = options;
    MQLONG cc, rc;
    MQPUT(hconn_, hobj_, &md, &pmo, static_cast<MQLONG>(payload.size()), payload.data(), &cc, &rc);
    return rc == MQRC_NONE;
  }
  // Puts count messages in one unit of work.
  bool fill(std::string& payload, MQLONG priority, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
      if (!put(payload, priority, MQPMO_SYNCPOINT)) return false;
    }
    MQLONG cc, rc;
    MQCMIT(hconn_, &cc, &rc);
    return rc == MQRC_NONE;
  }
  // Gets the next message; false unless it has the given priority and fills
  // the buffer.
  bool get(std::string& buffer, MQLONG priority) {
    MQMD md;
    MQGMO gmo;
    gmo.Options = MQGMO_NO_SYNCPOINT;
    MQLONG length = 0, cc, rc;
    MQGET(hconn_, hobj_, &md, &gmo, static_cast<MQLONG>(buffer.size()), buffer.data(), &length, &cc, &rc);
    return rc == MQRC_NONE && md.Priority == priority && length == static_cast<MQLONG>(buffer.size());
  }
  // The messages on the queue, or -1.
  int64_t depth() {
    MQLONG selector = MQIA_CURRENT_Q_DEPTH, value = -1, cc, rc;
    MQINQ(hconn_, hobj_, 1, &selector, 1, &value, 0, nullptr, &cc, &rc);
    return rc == MQRC_NONE ? value : -1;
  }

 private:
  std::string path_;
  MQHCONN hconn_ = MQHC_UNUSABLE_HCONN;
  MQHOBJ hobj_ = MQHO_UNUSABLE_HOBJ;
  bool ok_ = false;
};

// The waiting messages sit at the lowest priority and every round trip puts
// its message at a higher one, so that the get takes that message back and
// the waiting ones stay where they are: each run, and each repetition, finds
// the same queue. The filled manager is therefore made once per workload and
// kept for the program's life, instead of being filled again for every run
// the benchmark library makes while it settles the iteration count.
constexpr MQLONG kWaitingPriority = 0;
constexpr MQLONG kRoundTripPriority = 5;

struct FilledQueueManager {
  FilledQueueManager(int64_t bytes, int64_t waiting)
      : folder(Storage::kDisk), manager(folder, waiting + 10), payload(static_cast<size_t>(bytes), 'p') {
    filled = folder.ok() && manager.ok() && manager.fill(payload, kWaitingPriority, waiting);
  }
  ScratchFolder folder;  // outlives the manager's connection
  BenchQueueManager manager;
  std::string payload;
  bool filled = false;
};

FilledQueueManager& filledQueueManager(int64_t bytes, int64_t waiting) {
  static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<FilledQueueManager>> made;
  std::unique_ptr<FilledQueueManager>& entry = made[{bytes, waiting}];
  if (entry == nullptr) entry = std::make_unique<FilledQueueManager>(bytes, waiting);
  return *entry;
}

void queueManagerRoundTrip(benchmark::State& state) {
  const int64_t waiting = state.range(1);
  FilledQueueManager& filled = filledQueueManager(state.range(0), waiting);
  if (!filled.filled) {
    state.SkipWithError("queue manager not made or not filled");
    return;
  }
  BenchQueueManager& manager = filled.manager;
  std::string buffer(filled.payload.size(), '\0');
  if (manager.depth() != waiting) {
    state.SkipWithError("the queue does not hold the waiting messages");
    return;
  }
  for (auto _ : state) {
    if (!manager.put(filled.payload, kRoundTripPriority) || !manager.get(buffer, kRoundTripPriority)) {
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
BENCHMARK(bareSqliteRoundTrip<Storage::kDisk, Durability::kTableQueue>)
    ->Name("queue_round_trip/baseline")
    ->Apply(payloadsAndDepths);
BENCHMARK(tableQueueRoundTrip<Storage::kMemory>)->Name("queue_round_trip_noflush/ours")->Apply(payloadsAndDepths);
BENCHMARK(bareSqliteRoundTrip<Storage::kMemory, Durability::kTableQueue>)
    ->Name("queue_round_trip_noflush/baseline")
    ->Apply(payloadsAndDepths);
BENCHMARK(queueManagerRoundTrip)->Name("qmgr_round_trip/ours")->Apply(payloadsAndDepths);
BENCHMARK(bareSqliteRoundTrip<Storage::kDisk, Durability::kQueueManager>)
    ->Name("qmgr_round_trip/baseline")
    ->Apply(payloadsAndDepths);

BENCHMARK_MAIN();
