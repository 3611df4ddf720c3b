// What sessions waiting for the write lock cost, and how soon one of them
// goes on once the holder commits: one session holds the write lock of a
// server for a while, and waiter processes, each logged on with a session
// of its own, wait to insert a row. Measured:
//
//   waiters_cpu_pct   the processor time all waiters used together while the
//                     holder held the lock, in percent of one core (read from
//                     the kernel's account of each process, not sampled);
//   handover_med_us   the median time from a commit that lets the lock go
//                     (the holder's, then each waiter's in turn) to the next
//                     waiter's write beginning; handover_max_us the longest;
//   first_med_us      the median of those from the holder's commit to the
//                     first waiter's write;
//   commit_to_commit_med_us  the median time from the holder's commit to
//                     the end of the first waiter's commit (its write
//                     done), commit_to_commit_max_us the longest.
//
// Beside it the same processes on a bare database file kept the same way,
// waiting with the engine's own busy time-out; the queue manager's
// connections, one holding the manager's write lock as a call does while
// waiters each put a message; and sessions waiting behind the admin
// program making a large queue (zqdbadmin create-queue, its own process).
// Its lock goes when its turn ends, as the server's turn page shows it: the
// hand-overs there are counted from the turn's end, and commit_to_commit
// from its commit, as the log's shared index shows it (the long log its
// write left is copied into the file after the turn's end, while the
// waiters write).
//
// Argument: waiter processes. The time of an iteration is the hand-overs'
// total.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/WriteTurn.h"
#include "platform/dbserver/DbConnection.h"
#include "platform/mqi/QueueManagerAdmin.h"
#include "platform/mqi/QueueStore.h"
#include "platform/mqi/mqi.h"
#include "schema/routines/SchemaFiles.h"
#include "testsupport/DbTestServer.h"

namespace {

constexpr auto kHold = std::chrono::milliseconds(300);
constexpr int kIterations = 10;
// How long sessions wait behind the admin program's command: far beyond
// what the command takes on any machine that runs this.
constexpr int kAdminWaitMs = 20 * 60 * 1000;

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The processor time a process has used so far, in nanoseconds (-1 when
// the kernel does not say).
int64_t cpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  int64_t ns = -1;
  return in >> ns ? ns : -1;
}

// A server's error as a failure tells it.
std::string said(const zqdb::DbStatus& status) { return "error " + std::to_string(status.code) + ": " + status.text; }

// One connection's writes: begin writing (waiting for the lock as long as
// it takes), and commit. A call that fails says why in problem().
class Writer {
 public:
  virtual ~Writer() = default;
  virtual bool ready() = 0;
  virtual bool beginInsert(int value) = 0;  // returns once the write lock is this writer's
  virtual bool commit() = 0;
  const std::string& problem() const { return problem_; }
  // When a holder committed and when its lock went (steady clock,
  // nanoseconds), 0 for both when the commit failed.
  struct LetGo {
    int64_t committed = 0;
    int64_t freed = 0;
  };
  // Commits as a holder: the commit's start for both.
  virtual LetGo letGo() {
    const int64_t committing = nowNs();
    return commit() ? LetGo{committing, committing} : LetGo{};
  }

 protected:
  // Notes why a call failed; false, for the call to answer.
  bool failed(std::string why) {
    problem_ = std::move(why);
    return false;
  }

 private:
  std::string problem_;
};

class SessionWriter : public Writer {
 public:
  // A log-on that fails makes no session, which ready() tells.
  explicit SessionWriter(const std::string& server) {
    zqdb::DbStatus status =
        zqdb::DbConnection::logon(server, zqdb::DbTestServer::kUser, zqdb::DbTestServer::password(), &session_);
    if (!status.ok()) failed("log-on: " + said(status));
  }
  bool ready() override { return session_ != nullptr; }
  bool beginInsert(int value) override {
    zqdb::DbStatus status = session_->execute("INSERT INTO T (N) VALUES (" + std::to_string(value) + ")", {});
    if (status.code == zqdb::kLockTimeout)
      return failed("the insert timed out waiting for the write lock: " + said(status));
    return status.ok() || failed("the insert: " + said(status));
  }
  bool commit() override {
    zqdb::DbStatus status = session_->commit();
    return status.ok() || failed("the commit: " + said(status));
  }

 private:
  std::unique_ptr<zqdb::DbConnection> session_;
};

class BareWriter : public Writer {
 public:
  explicit BareWriter(const std::string& file) {
    if (sqlite3_open(file.c_str(), &db_) == SQLITE_OK) sqlite3_busy_timeout(db_, 10000);
  }
  ~BareWriter() override { sqlite3_close(db_); }
  bool ready() override { return db_ != nullptr; }
  bool beginInsert(int value) override {
    return exec("BEGIN IMMEDIATE") && exec(("INSERT INTO T (N) VALUES (" + std::to_string(value) + ")").c_str());
  }
  bool commit() override { return exec("COMMIT"); }

 private:
  bool exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    const bool busy = (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_BUSY;
    return failed(std::string(sql) + (busy ? ": timed out waiting for the write lock: " : ": ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_ = nullptr;
};

// A queue manager's connection putting a message outside a unit: the put
// waits for the lock and commits at once, so its turn begins and ends as
// the put returns.
class ManagerWriter : public Writer {
 public:
  explicit ManagerWriter(const std::string& manager) {
    MQLONG cc, rc;
    MQCONN(manager.c_str(), &hconn_, &cc, &rc);
    MQOD od;
    std::strcpy(od.ObjectName, "Q1");
    if (rc == MQRC_NONE) MQOPEN(hconn_, &od, MQOO_OUTPUT, &hobj_, &cc, &rc);
    ok_ = rc == MQRC_NONE;
    if (!ok_) failed("connect and open: reason " + std::to_string(rc));
  }
  ~ManagerWriter() override {
    MQLONG cc, rc;
    MQDISC(&hconn_, &cc, &rc);
  }
  bool ready() override { return ok_; }
  bool beginInsert(int value) override {
    MQMD md;
    MQPMO pmo;
    pmo.Options = MQPMO_NO_SYNCPOINT;
    std::string body = std::to_string(value);
    MQLONG cc, rc;
    MQPUT(hconn_, hobj_, &md, &pmo, static_cast<MQLONG>(body.size()), body.data(), &cc, &rc);
    return rc == MQRC_NONE || failed("the put: reason " + std::to_string(rc));
  }
  bool commit() override { return true; }

 private:
  MQHCONN hconn_ = MQHC_UNUSABLE_HCONN;
  MQHOBJ hobj_ = MQHO_UNUSABLE_HOBJ;
  bool ok_ = false;
};

// A queue manager's connection holding its write lock as every call does
// while it runs.
class ManagerHolder : public Writer {
 public:
  explicit ManagerHolder(const std::string& manager) { (void)zqmq::QueueStore::open(manager, &store_); }
  bool ready() override { return store_ != nullptr || failed("the manager's file does not open"); }
  bool beginInsert(int) override { return store_->beginWrite() || failed("the manager's write did not begin"); }
  bool commit() override { return store_->commitWrite() || failed("the manager's commit failed"); }

 private:
  std::unique_ptr<zqmq::QueueStore> store_;
};

// The commits made to a store file so far, as the count its log's shared
// index keeps (a word of the index's header, which every connection keeps
// in two copies, equal while no writer is changing them): it changes at
// each commit and at nothing else.
class CommitCount {
 public:
  explicit CommitCount(const std::string& store) {
    const int fd = ::open((store + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    void* index = mmap(nullptr, kHeaderBytes * 2, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (index != MAP_FAILED) index_ = static_cast<const unsigned char*>(index);
  }
  ~CommitCount() {
    if (index_ != nullptr) munmap(const_cast<unsigned char*>(index_), kHeaderBytes * 2);
  }
  bool ok() const { return index_ != nullptr; }
  std::uint32_t now() const {
    unsigned char header[2][kHeaderBytes];
    do {
      std::memcpy(header, index_, sizeof header);
    } while (std::memcmp(header[0], header[1], kHeaderBytes) != 0);
    std::uint32_t commits = 0;
    std::memcpy(&commits, header[0] + kCommitsOffset, sizeof commits);
    return commits;
  }

 private:
  static constexpr std::size_t kHeaderBytes = 48;
  static constexpr std::size_t kCommitsOffset = 8;
  const unsigned char* index_ = nullptr;
};

// Runs the admin program with arguments, its output dropped (so that it
// shows no progress either); its process, or -1 when it could not start.
pid_t startAdminProgram(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{ZQDBADMIN_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&quiet);
  return pid;
}

// Whether the program of process pid ended with 0 (waiting for its end
// unless it ended already).
bool succeeded(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The admin program making a queue of kAdminSlots slots, as an
// administrator runs it: a process of its own, writing through the
// server's write turn. Its hold is the command's own, which has to outlast
// a round's measured wait. Each round first drops the queue the last round
// made, so that the file stays as large as one queue makes it. The
// lock goes when the command's turn ends, as the turn page shows it.
class AdminCommandHolder : public Writer {
 public:
  // Enough for the command's write to outlast a round's measured wait.
  static constexpr int kAdminSlots = 100000;
  // How often the holder looks at the turn page and the log's index. A
  // sleeper the turn's end woke would be late: it may run only after the
  // waiters woken with it.
  static constexpr auto kLook = std::chrono::microseconds(20);

  explicit AdminCommandHolder(std::string server) : server_(std::move(server)), commits_(server_) {
    const int fd = ::open((server_ + zqplatform::WriteTurn::kFileSuffix).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    void* page = mmap(nullptr, zqplatform::WriteTurnPage::kBytes, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (page != MAP_FAILED) page_ = static_cast<zqplatform::WriteTurnPage*>(page);
  }
  ~AdminCommandHolder() override {
    if (watch_.joinable()) watch_.join();
    if (command_ > 0) (void)succeeded(command_);
    if (page_ != nullptr) munmap(page_, zqplatform::WriteTurnPage::kBytes);
  }
  bool ready() override {
    return (page_ != nullptr && commits_.ok()) || failed("the server's turn page or log index cannot be read");
  }
  bool beginInsert(int value) override {
    if (!made_.empty() && !succeeded(startAdminProgram({"drop-queue", server_, made_})))
      return failed("zqdbadmin drop-queue " + made_ + " failed");
    made_ = "BIG" + std::to_string(value);
    command_ = startAdminProgram({"create-queue", server_, made_, std::to_string(kAdminSlots)});
    // The lock is the command's once the turn is: no one else writes now.
    for (int status = 0; command_ > 0; std::this_thread::sleep_for(kLook)) {
      const std::uint32_t holder = word(&page_->holder).load();
      if (holder != 0) {
        watch_ = std::thread([this, holder, before = commits_.now()] { watch(holder, before); });
        return true;
      }
      if (waitpid(command_, &status, WNOHANG) != 0) command_ = -1;
    }
    return failed("zqdbadmin create-queue " + made_ + " ended before it took the write turn");
  }
  bool commit() override { return letGo().freed != 0; }
  LetGo letGo() override {
    watch_.join();
    const bool done = seen_.freed != 0 && seen_.committed != 0 && succeeded(command_);
    command_ = -1;
    return done ? seen_ : (failed("zqdbadmin create-queue " + made_ + " failed"), LetGo{});
  }

 private:
  static std::atomic_ref<std::uint32_t> word(std::uint32_t* shared) { return std::atomic_ref<std::uint32_t>(*shared); }

  // While the command holds the turn under the name holder: notes when the
  // store's commits first pass before, and when the turn goes, in seen_
  // (freed stays 0 when the command ended with its turn's end unseen: it
  // failed). A thread of its own, so that the round's own sleeps delay
  // neither.
  void watch(std::uint32_t holder, std::uint32_t before) {
    seen_ = LetGo{};
    for (;; std::this_thread::sleep_for(kLook)) {
      if (seen_.committed == 0 && commits_.now() != before) seen_.committed = nowNs();
      if (word(&page_->holder).load() != holder) break;
      int status = 0;
      if (waitpid(command_, &status, WNOHANG) != 0) {
        command_ = -1;
        return;
      }
    }
    seen_.freed = nowNs();
    if (seen_.committed == 0 && commits_.now() != before) seen_.committed = seen_.freed;
  }

  const std::string server_;
  zqplatform::WriteTurnPage* page_ = nullptr;
  std::string made_;  // the queue the last round made
  pid_t command_ = -1;
  CommitCount commits_;
  std::thread watch_;
  LetGo seen_;  // the watch's findings, read once it has ended
};

using WriterFactory = std::function<std::unique_ptr<Writer>()>;

// What a waiter tells of one round: when the lock became its own, when it
// let it go again and when its commit ended (steady clock, nanoseconds; the
// same clock in every process), 0 for all when a call failed, and then why.
struct Turn {
  int64_t acquired = 0;
  int64_t released = 0;
  int64_t committed = 0;
  char problem[240] = {};
};

// The waiter processes, each logged on and waiting for the start of a round
// on a socket of its own (a round's number in, its Turn out).
class Waiters {
 public:
  Waiters(int count, const WriterFactory& factory) {
    for (int i = 0; i < count && ok_; ++i) {
      int ends[2];
      ok_ = socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0;
      pid_t pid = ok_ ? fork() : -1;
      if (pid == 0) {
        for (const Child& earlier : children_) close(earlier.socket);
        close(ends[0]);
        run(i, factory, ends[1]);
      }
      close(ends[1]);
      ok_ = ok_ && pid > 0;
      if (pid > 0) children_.push_back({pid, ends[0]});
    }
    Turn ready;
    for (const Child& child : children_) {
      ok_ = receive(child.socket, &ready) && ready.acquired == 1 && ok_;
      if (!ok_ && problem_.empty()) problem_ = ready.problem;
    }
  }
  ~Waiters() {
    for (const Child& child : children_) close(child.socket);  // each child ends at the end of its socket
    for (const Child& child : children_) waitpid(child.pid, nullptr, 0);
  }
  bool ok() const { return ok_ && !children_.empty(); }
  // Why a waiter did not get ready.
  const std::string& problem() const { return problem_; }

  // Starts a round: every waiter begins its write, with value round.
  bool start(int round) {
    for (const Child& child : children_) {
      if (send(child.socket, &round, sizeof round, MSG_NOSIGNAL) != sizeof round) return false;
    }
    return true;
  }
  // The processor time of every waiter so far.
  int64_t cpuNs() const {
    int64_t total = 0;
    for (const Child& child : children_) total += ::cpuNs(child.pid);
    return total;
  }
  // Each waiter's turn in the round started last; what went wrong, empty
  // when every waiter wrote.
  std::string turns(std::vector<Turn>* out) {
    out->assign(children_.size(), Turn());
    std::string problem;
    for (size_t i = 0; i < children_.size(); ++i) {
      Turn& turn = (*out)[i];
      if (!receive(children_[i].socket, &turn)) return "waiter " + std::to_string(i) + " ended";
      if (turn.acquired == 0 && problem.empty()) problem = "waiter " + std::to_string(i) + ": " + turn.problem;
    }
    return problem;
  }

 private:
  struct Child {
    pid_t pid;
    int socket;
  };

  static bool receive(int socket, Turn* turn) { return recv(socket, turn, sizeof *turn, MSG_WAITALL) == sizeof *turn; }

  [[noreturn]] static void run(int waiter, const WriterFactory& factory, int socket) {
    std::unique_ptr<Writer> self = factory();
    Turn ready{self->ready() ? 1 : 0, 0};
    self->problem().copy(ready.problem, sizeof ready.problem - 1);
    if (send(socket, &ready, sizeof ready, MSG_NOSIGNAL) != sizeof ready || ready.acquired == 0) _exit(1);
    for (int round; recv(socket, &round, sizeof round, MSG_WAITALL) == sizeof round;) {
      Turn turn;
      if (self->beginInsert(round * 1000 + waiter)) {
        turn.acquired = nowNs();
        turn.released = nowNs();
        turn.committed = self->commit() ? nowNs() : 0;
        if (turn.committed == 0) turn = Turn();
      }
      if (turn.acquired == 0) self->problem().copy(turn.problem, sizeof turn.problem - 1);
      if (send(socket, &turn, sizeof turn, MSG_NOSIGNAL) != sizeof turn) _exit(1);
    }
    _exit(0);
  }

  std::vector<Child> children_;
  bool ok_ = true;
  std::string problem_;
};

// The rows of T of a round as a fresh connection reads them.
int64_t rowsOf(const std::string& file, int round) {
  sqlite3* db = nullptr;
  int64_t rows = -1;
  sqlite3_stmt* count = nullptr;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM T WHERE N / 1000 = ?1", -1, &count, nullptr) == SQLITE_OK) {
    sqlite3_bind_int(count, 1, round);
    if (sqlite3_step(count) == SQLITE_ROW) rows = sqlite3_column_int64(count, 0);
  }
  sqlite3_finalize(count);
  sqlite3_close(db);
  return rows;
}

// Runs the rounds: the holder takes the lock, the waiters start and wait,
// the holder commits after kHold. A first round, untimed, checks that every
// waiter's write arrives: firstRoundArrived(waiters) reads them back.
void runRounds(benchmark::State& state, const WriterFactory& makeHolder, const WriterFactory& factory,
               const std::function<bool(int waiters)>& firstRoundArrived) {
  const int count = static_cast<int>(state.range(0));
  Waiters waiters(count, factory);
  // Made after the fork: no connection crosses it.
  std::unique_ptr<Writer> holder = makeHolder();
  if (!waiters.ok()) return state.SkipWithError(("a waiter is not ready: " + waiters.problem()).c_str());
  if (!holder->ready()) return state.SkipWithError(("the holder is not ready: " + holder->problem()).c_str());
  std::vector<int64_t> handovers, firsts, commitToCommit;
  int64_t waitingCpu = 0, waitingWall = 0;
  // A round's failure: which step failed and why; empty when none did.
  auto round = [&](int number, bool measured) -> std::string {
    if (!holder->beginInsert(number * 1000 + 999)) return "the holder's write did not begin: " + holder->problem();
    if (!waiters.start(number)) return "the waiters could not be started";
    // The waiters are all waiting once each has tried the lock at least once.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int64_t cpuBefore = waiters.cpuNs(), wallBefore = nowNs();
    std::this_thread::sleep_for(kHold);
    const int64_t cpuAfter = waiters.cpuNs(), heldUntil = nowNs();
    const Writer::LetGo let = holder->letGo();
    int64_t freed = let.freed;
    std::vector<Turn> turns;
    const std::string waited = waiters.turns(&turns);
    if (let.committed == 0) return "the holder's commit failed: " + holder->problem();
    // A holder that let go before the measured wait ended would count time
    // the waiters did not wait.
    if (let.committed < heldUntil) return "the holder let go before the hold ended";
    if (!waited.empty()) return "a waiter's write failed: " + waited;
    if (!measured) return std::string();
    waitingCpu += cpuAfter - cpuBefore;
    waitingWall += heldUntil - wallBefore;
    // Each turn follows the latest release before it.
    std::sort(turns.begin(), turns.end(), [](const Turn& a, const Turn& b) { return a.acquired < b.acquired; });
    commitToCommit.push_back(turns.front().committed - let.committed);
    double total = 0;
    for (const Turn& turn : turns) {
      handovers.push_back(turn.acquired - freed);
      if (&turn == &turns.front()) firsts.push_back(handovers.back());
      total += static_cast<double>(turn.acquired - freed) / 1e9;
      freed = turn.released;
    }
    state.SetIterationTime(total);
    return std::string();
  };
  if (std::string problem = round(0, false); !problem.empty())
    return state.SkipWithError(("the first round: " + problem).c_str());
  if (!firstRoundArrived(count))
    return state.SkipWithError(
        "the first round's writes are missing: every waiter committed, a fresh reader does not find them all");
  int number = 1;
  for (auto _ : state) {
    if (std::string problem = round(number, true); !problem.empty())
      return state.SkipWithError(("round " + std::to_string(number) + ": " + problem).c_str());
    ++number;
  }
  std::sort(handovers.begin(), handovers.end());
  std::sort(firsts.begin(), firsts.end());
  std::sort(commitToCommit.begin(), commitToCommit.end());
  state.counters["waiters_cpu_pct"] = 100.0 * static_cast<double>(waitingCpu) / static_cast<double>(waitingWall);
  state.counters["handover_med_us"] = static_cast<double>(handovers[handovers.size() / 2]) / 1e3;
  state.counters["handover_max_us"] = static_cast<double>(handovers.back()) / 1e3;
  state.counters["first_med_us"] = static_cast<double>(firsts[firsts.size() / 2]) / 1e3;
  state.counters["commit_to_commit_med_us"] = static_cast<double>(commitToCommit[commitToCommit.size() / 2]) / 1e3;
  state.counters["commit_to_commit_max_us"] = static_cast<double>(commitToCommit.back()) / 1e3;
}

void sessionsWaiting(benchmark::State& state) {
  zqdb::DbTestServer server(zqdb::DbTestServer::kUser, "test.db", "/dev/shm");
  if (!server.status().ok() || !server.admin().runSqlText("CREATE TABLE T (N NUMBER(10));").ok()) {
    return state.SkipWithError("server not made");
  }
  server.closeAdmin();  // no connection of this process crosses the fork
  const std::string path = server.path();
  auto writer = [&] { return std::make_unique<SessionWriter>(path); };
  runRounds(state, writer, writer, [&](int waiters) { return rowsOf(path, 0) == waiters + 1; });
}

void sessionsWaitingBehindAnAdminCommand(benchmark::State& state) {
  zqdb::DbTestServer server(zqdb::DbTestServer::kUser, "test.db", "/dev/shm");
  // The waiters wait out the command however long it takes here: its
  // hundred thousand slots take 3 s optimised on a quiet machine and 25 s
  // under the sanitizers on two busy processors, past the 10 s a session
  // waits unless the server says otherwise.
  if (!server.status().ok() || !server.admin().applySchema(zqschema::schemaFolder()).ok() ||
      !server.admin().setSetting("BUSY_TIMEOUT_MS", std::to_string(kAdminWaitMs)).ok() ||
      !server.admin().runSqlText("CREATE TABLE T (N NUMBER(10));").ok()) {
    return state.SkipWithError("server not made");
  }
  server.closeAdmin();  // no connection of this process crosses the fork
  const std::string path = server.path();
  runRounds(
      state, [&] { return std::make_unique<AdminCommandHolder>(path); },
      [&] { return std::make_unique<SessionWriter>(path); },
      [&](int waiters) { return rowsOf(path, 0) == waiters; });
}

void bareWaiting(benchmark::State& state) {
  std::string pattern = "/dev/shm/zqbench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return state.SkipWithError("no folder");
  const std::string folder = pattern, file = folder + "/bare.db";
  sqlite3* db = nullptr;
  bool made = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "CREATE TABLE T (N INTEGER)", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  if (made) {
    auto writer = [&] { return std::make_unique<BareWriter>(file); };
    runRounds(state, writer, writer, [&](int waiters) { return rowsOf(file, 0) == waiters + 1; });
  } else {
    state.SkipWithError("no database file");
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// The bodies on Q1 as a fresh connection gets them: those of the first
// round are the waiters' numbers.
std::set<std::string> bodiesOnQueue(const std::string& manager) {
  std::set<std::string> bodies;
  MQHCONN hconn = MQHC_UNUSABLE_HCONN;
  MQHOBJ hobj = MQHO_UNUSABLE_HOBJ;
  MQLONG cc, rc, length;
  MQCONN(manager.c_str(), &hconn, &cc, &rc);
  MQOD od;
  std::strcpy(od.ObjectName, "Q1");
  if (rc == MQRC_NONE) MQOPEN(hconn, &od, MQOO_INPUT_AS_Q_DEF, &hobj, &cc, &rc);
  for (char buffer[32]; rc == MQRC_NONE;) {
    MQMD md;
    MQGMO gmo;
    gmo.Options = MQGMO_NO_SYNCPOINT;
    MQGET(hconn, hobj, &md, &gmo, sizeof buffer, buffer, &length, &cc, &rc);
    if (rc == MQRC_NONE) bodies.emplace(buffer, static_cast<size_t>(length));
  }
  MQDISC(&hconn, &cc, &rc);
  return bodies;
}

void managerConnectionsWaiting(benchmark::State& state) {
  std::string pattern = "/dev/shm/zqbench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return state.SkipWithError("no folder");
  const std::string folder = pattern, manager = folder + "/bench.qm";
  std::string error;
  std::unique_ptr<zqmq::QueueManagerAdmin> admin;
  bool made = zqmq::QueueManagerAdmin::createManager(manager, &error) &&
              zqmq::QueueManagerAdmin::open(manager, &admin, &error) && admin->defineQueue("Q1", 1000000, &error);
  admin.reset();  // no connection of this process crosses the fork
  if (made) {
    runRounds(
        state, [&] { return std::make_unique<ManagerHolder>(manager); },
        [&] { return std::make_unique<ManagerWriter>(manager); },
        [&](int waiters) {
          std::set<std::string> put;
          for (int waiter = 0; waiter < waiters; ++waiter) put.insert(std::to_string(waiter));
          return bodiesOnQueue(manager) == put;
        });
  } else {
    state.SkipWithError(("no queue manager: " + error).c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void waiterCounts(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1)
      ->Arg(8)
      ->ArgName("waiters")
      ->Iterations(kIterations)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(sessionsWaiting)->Name("lock_wait/ours")->Apply(waiterCounts);
BENCHMARK(bareWaiting)->Name("lock_wait/baseline")->Apply(waiterCounts);
BENCHMARK(managerConnectionsWaiting)->Name("lock_wait_manager/ours")->Apply(waiterCounts);
BENCHMARK(sessionsWaitingBehindAnAdminCommand)->Name("lock_wait_admin/ours")->Apply(waiterCounts);

BENCHMARK_MAIN();
