// Several producer processes putting on one server at the same time, each
// committing every message: on a table queue of its own each, and all on
// one shared table queue; beside the same processes inserting the same
// payload into a bare database file kept the same way (write-ahead log,
// default synchronous level), on a table of their own each or one shared
// table. The embedded server lets one session write at a time, as the bare
// file does: what is measured is that the total does not collapse as the
// producers grow in number and that no call fails while they wait for each
// other. The no-flush variants keep the files on a memory file system.
//
// The busy variants run the no-flush workloads while spinning threads of
// the benchmark's own process keep every processor busy, as a machine short
// of processors does: producers then lose their processor in the middle of
// a turn, and the others wait for it.
//
// Arguments: producer processes, shared (1) or one queue or table each (0).
// Each timed iteration lets every producer, already logged on, put
// kPutsEach messages; the time is the wall time from the start signal to
// the last producer's end, and a failed put or commit fails the run.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "queue/src/VQueue.h"
#include "queue/src/ZQQQueue.h"
#include "queue/src/ZqmsgStruct.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

constexpr int kPutsEach = 100;
constexpr int kIterations = 3;
constexpr int kPayloadBytes = 100;

enum class Storage { kDisk, kMemory };
// Whether spinning threads keep every processor busy while the producers put.
enum class Load { kOwn, kBusy };

const char* parentFolder(Storage storage) { return storage == Storage::kDisk ? "/tmp" : "/dev/shm"; }

// What a producer does in its own process: readies itself (logs on, opens
// its queue), then on each start signal puts its messages, one unit each,
// and answers how many of them failed. Every message names its producer and
// number, so that the check before the timing can tell them apart.
class Producer {
 public:
  virtual ~Producer() = default;
  virtual bool ready() = 0;
  virtual bool putCommitted(const std::string& message) = 0;
};

using ProducerFactory = std::function<std::unique_ptr<Producer>(int producer)>;

class TableQueueProducer : public Producer {
 public:
  TableQueueProducer(const std::string& server, const std::string& password, const std::string& queue) {
    session_.reset(
        OpenDbmsSession(server.c_str(), zqqschema::QueueTestServer::kUser, password.c_str(), "db", kDbmsOracle));
    if (session_ && session_->ok()) queue_.reset(CreateQueue(queue.c_str(), session_.get(), kDbmsOracle, 0));
  }
  bool ready() override { return queue_ && queue_->ok(); }
  bool putCommitted(const std::string& message) override {
    std::string data = message;
    if (queue_->put(data.data(), static_cast<int>(data.size())) == 1 && session_->commitTransaction("") == 1)
      return true;
    session_->rollbackTransaction("");
    return false;
  }

 private:
  std::unique_ptr<DbmsSession> session_;
  std::unique_ptr<VQueue> queue_;
};

class BareProducer : public Producer {
 public:
  BareProducer(const std::string& file, const std::string& table) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) return;
    sqlite3_busy_timeout(db_, 10000);
    ok_ = prepare("BEGIN IMMEDIATE", &begin_) &&
          prepare(("INSERT INTO " + table + " (DATA) VALUES (?)").c_str(), &insert_) && prepare("COMMIT", &commit_);
  }
  ~BareProducer() override {
    for (sqlite3_stmt* statement : {begin_, insert_, commit_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  bool ready() override { return ok_; }
  bool putCommitted(const std::string& message) override {
    sqlite3_bind_blob(insert_, 1, message.data(), static_cast<int>(message.size()), SQLITE_TRANSIENT);
    bool done = step(begin_) && step(insert_) && step(commit_);
    if (!done && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return done;
  }

 private:
  bool prepare(const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v2(db_, sql, -1, out, nullptr) == SQLITE_OK;
  }
  static bool step(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  bool ok_ = false;
};

std::string messageOf(int producer, int n) {
  std::string message = std::to_string(producer) + "." + std::to_string(n) + ":";
  message.resize(kPayloadBytes, 'p');
  return message;
}

// The producer processes of one run, each waiting for the start signal.
class ProducerProcesses {
 public:
  ProducerProcesses(int count, const ProducerFactory& factory) {
    for (int i = 0; i < count; ++i) {
      int go[2], done[2];
      if (pipe(go) != 0 || pipe(done) != 0) return;
      pid_t pid = fork();
      if (pid == 0) {
        close(go[1]);
        close(done[0]);
        // The earlier producers' pipes stay theirs: each ends at the end of its own.
        for (Child& earlier : children_) close(earlier.go), close(earlier.done);
        runChild(i, factory, go[0], done[1]);
      }
      close(go[0]);
      close(done[1]);
      children_.push_back({pid, go[1], done[0]});
    }
    // Each child answers once it is ready (-1 when it could not be).
    for (Child& child : children_) ok_ = readInt(child.done) == 0 && ok_;
  }
  ~ProducerProcesses() {
    for (Child& child : children_) close(child.go), close(child.done);  // each child ends at the end of its pipe
    for (Child& child : children_) waitpid(child.pid, nullptr, 0);
  }
  bool ok() const { return ok_ && !children_.empty(); }

  // Lets every producer put `puts` messages numbered from `first`; answers
  // the failed calls of all of them (-1 when a producer did not answer).
  int run(int first, int puts) {
    int signal[2] = {first, puts};
    for (Child& child : children_) {
      if (write(child.go, signal, sizeof signal) != sizeof signal) return -1;
    }
    int failed = 0;
    for (Child& child : children_) {
      int answer = readInt(child.done);
      if (answer < 0) return -1;
      failed += answer;
    }
    return failed;
  }

 private:
  struct Child {
    pid_t pid;
    int go;
    int done;
  };

  static int readInt(int fd) {
    int value = -1;
    return read(fd, &value, sizeof value) == sizeof value ? value : -1;
  }

  [[noreturn]] static void runChild(int producer, const ProducerFactory& factory, int go, int done) {
    std::unique_ptr<Producer> self = factory(producer);
    int answer = self->ready() ? 0 : -1;
    if (write(done, &answer, sizeof answer) != sizeof answer || answer != 0) _exit(1);
    int signal[2];
    while (read(go, signal, sizeof signal) == sizeof signal) {
      int failed = 0;
      for (int n = signal[0]; n < signal[0] + signal[1]; ++n)
        failed += self->putCommitted(messageOf(producer, n)) ? 0 : 1;
      if (write(done, &failed, sizeof failed) != sizeof failed) _exit(1);
    }
    _exit(0);
  }

  std::vector<Child> children_;
  bool ok_ = true;
};

// One spinning thread per processor for as long as it lives. It starts
// once the producers have forked, and its threads touch nothing but their
// own flag.
class BusyProcessors {
 public:
  explicit BusyProcessors(Load load) {
    const unsigned count = load == Load::kBusy ? std::max(1u, std::thread::hardware_concurrency()) : 0;
    for (unsigned i = 0; i < count; ++i) {
      spinners_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~BusyProcessors() {
    stop_ = true;
    for (std::thread& spinner : spinners_) spinner.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> spinners_;
};

// Runs the timed iterations after a first round of one message each, whose
// messages `check` reads back (every producer's, unchanged) before anything
// is timed.
void runProducers(benchmark::State& state, Load load, const ProducerFactory& factory,
                  const std::function<bool(int producers)>& check) {
  const int producers = static_cast<int>(state.range(0));
  ProducerProcesses processes(producers, factory);
  if (!processes.ok()) return state.SkipWithError("producers not ready");
  if (processes.run(0, 1) != 0 || !check(producers)) return state.SkipWithError("the first messages are not all there");
  BusyProcessors busy(load);
  int next = 1;
  int64_t failed = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int answer = processes.run(next, kPutsEach);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (answer < 0) return state.SkipWithError("a producer did not answer");
    failed += answer;
    next += kPutsEach;
  }
  state.counters["failed_calls"] = static_cast<double>(failed);
  state.SetItemsProcessed(state.iterations() * producers * kPutsEach);
  if (failed != 0) state.SkipWithError((std::to_string(failed) + " calls failed").c_str());
}

std::string queueName(bool shared, int producer) { return shared ? "BENCH0" : "BENCH" + std::to_string(producer); }

template <Storage kStorage, Load kLoad = Load::kOwn>
void tableQueueProducers(benchmark::State& state) {
  const int producers = static_cast<int>(state.range(0));
  const bool shared = state.range(1) != 0;
  zqqschema::QueueTestServer server(parentFolder(kStorage));
  // Room for every message of the run, the first round's included.
  const int room = (shared ? producers : 1) * (kIterations * kPutsEach + 1) + 10;
  for (int queue = 0; server.status().ok() && queue < (shared ? 1 : producers); ++queue) {
    zqqschema::QueueLayout layout;
    layout.name = queueName(shared, queue);
    layout.queueId = queue + 1;
    layout.sectionSizes = {room};
    layout.firstSlot = queue * room;
    if (!server.createQueue(layout).ok()) return state.SkipWithError("queue not made");
  }
  if (!server.status().ok()) return state.SkipWithError("queue server not made");
  const std::string name = server.server(), password = server.password();
  auto check = [&](int count) {
    std::unique_ptr<DbmsSession> session(
        OpenDbmsSession(name.c_str(), zqqschema::QueueTestServer::kUser, password.c_str(), "db", kDbmsOracle));
    std::set<std::string> got;
    for (int queue = 0; session && session->ok() && queue < (shared ? 1 : count); ++queue) {
      std::unique_ptr<VQueue> reader(CreateQueue(queueName(shared, queue).c_str(), session.get(), kDbmsOracle, 0));
      for (const ZqmsgStruct* message; reader && (message = reader->get()) != nullptr;) {
        got.insert(std::string(message->data, static_cast<size_t>(message->length)));
      }
    }
    std::set<std::string> put;
    for (int producer = 0; producer < count; ++producer) put.insert(messageOf(producer, 0));
    return session && session->commitTransaction("") == 1 && got == put;
  };
  runProducers(
      state, kLoad,
      [&](int producer) { return std::make_unique<TableQueueProducer>(name, password, queueName(shared, producer)); },
      check);
}

template <Storage kStorage, Load kLoad = Load::kOwn>
void bareProducers(benchmark::State& state) {
  const int producers = static_cast<int>(state.range(0));
  const bool shared = state.range(1) != 0;
  std::string pattern = std::string(parentFolder(kStorage)) + "/zqbench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return state.SkipWithError("no folder");
  const std::string folder = pattern, file = folder + "/bare.db";
  auto table = [&](int producer) { return shared ? std::string("T0") : "T" + std::to_string(producer); };
  sqlite3* db = nullptr;
  bool made = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (int producer = 0; made && producer < (shared ? 1 : producers); ++producer) {
    made = sqlite3_exec(db, ("CREATE TABLE " + table(producer) + " (ID INTEGER PRIMARY KEY, DATA BLOB)").c_str(),
                        nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  auto check = [&](int count) {
    std::set<std::string> got, put;
    for (int producer = 0; producer < (shared ? 1 : count); ++producer) {
      sqlite3_stmt* select = nullptr;
      sqlite3_prepare_v2(db, ("SELECT DATA FROM " + table(producer)).c_str(), -1, &select, nullptr);
      while (select != nullptr && sqlite3_step(select) == SQLITE_ROW) {
        got.insert(std::string(static_cast<const char*>(sqlite3_column_blob(select, 0)),
                               static_cast<size_t>(sqlite3_column_bytes(select, 0))));
      }
      sqlite3_finalize(select);
    }
    for (int producer = 0; producer < count; ++producer) put.insert(messageOf(producer, 0));
    return got == put;
  };
  if (made) {
    runProducers(
        state, kLoad, [&](int producer) { return std::make_unique<BareProducer>(file, table(producer)); }, check);
  } else {
    state.SkipWithError("no database file");
  }
  sqlite3_close(db);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// 1, 2, 4 and 8 producers, on a queue or table each and on one shared.
void producersAndSharing(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
      ->ArgNames({"producers", "shared"})
      ->Iterations(kIterations)
      ->UseManualTime();
}

}  // namespace

BENCHMARK(tableQueueProducers<Storage::kDisk>)->Name("producers/ours")->Apply(producersAndSharing);
BENCHMARK(bareProducers<Storage::kDisk>)->Name("producers/baseline")->Apply(producersAndSharing);
BENCHMARK(tableQueueProducers<Storage::kMemory>)->Name("producers_noflush/ours")->Apply(producersAndSharing);
BENCHMARK(bareProducers<Storage::kMemory>)->Name("producers_noflush/baseline")->Apply(producersAndSharing);
BENCHMARK(tableQueueProducers<Storage::kMemory, Load::kBusy>)->Name("producers_busy/ours")->Apply(producersAndSharing);
BENCHMARK(bareProducers<Storage::kMemory, Load::kBusy>)->Name("producers_busy/baseline")->Apply(producersAndSharing);

BENCHMARK_MAIN();
