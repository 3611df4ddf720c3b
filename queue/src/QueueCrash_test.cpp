// Crash test of both queues: producer and consumer processes of a table
// queue and of the queue manager, killed at random (a bounded number of
// times, for a bounded time) and started again, after which every message
// whose put was acknowledged is accounted for: got and acknowledged once,
// still on the queue, or got by a consumer killed while it committed; none
// twice, none changed. No put, get or commit is refused: a session waits
// while another holds the write lock. The same processes without kills, on
// one queue and on a queue for each producer, show that every producer
// gets its turn.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/mqi/QueueManagerAdmin.h"
#include "platform/mqi/mqi.h"
#include "queue/src/ZQQQueue.h"
#include "queue/src/ZQQQueueErrors.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

// One producer's or consumer's view of a queue, made in its own process.
class CrashQueue {
 public:
  virtual ~CrashQueue() = default;
  virtual bool usable() = 0;
  // Puts one message and commits; true once the commit is acknowledged.
  virtual bool putCommitted(const std::string& body) = 0;
  // Gets one message in a unit of work; false when none came, and then
  // *refused tells whether the queue refused the get rather than being empty.
  virtual bool get(std::string* body, bool* refused) = 0;
  virtual bool commit() = 0;
  virtual void backOut() = 0;
};
// A queue for the process of a number: producers are 0 to n-1, consumers follow.
using CrashQueueFactory = std::function<std::unique_ptr<CrashQueue>(int process)>;

class ManagerQueue : public CrashQueue {
 public:
  ManagerQueue(const std::string& manager, const std::string& queue) {
    MQLONG cc, rc;
    MQCONN(manager.c_str(), &hconn_, &cc, &rc);
    if (rc != MQRC_NONE) return;
    MQOD od;
    std::strcpy(od.ObjectName, queue.c_str());
    MQOPEN(hconn_, &od, MQOO_INPUT_AS_Q_DEF | MQOO_OUTPUT, &hobj_, &cc, &rc);
    usable_ = rc == MQRC_NONE;
  }
  bool usable() override { return usable_; }
  bool putCommitted(const std::string& body) override {
    MQMD md;
    MQPMO pmo;
    pmo.Options = MQPMO_SYNCPOINT;
    MQLONG cc, rc;
    MQPUT(hconn_, hobj_, &md, &pmo, static_cast<MQLONG>(body.size()), body.data(), &cc, &rc);
    if (rc != MQRC_NONE) return backOut(), false;
    return commit();
  }
  bool get(std::string* body, bool* refused) override {
    MQMD md;
    MQGMO gmo;
    gmo.Options = MQGMO_SYNCPOINT | MQGMO_WAIT;
    gmo.WaitInterval = 50;
    char buffer[1024];
    MQLONG cc, rc, length = 0;
    MQGET(hconn_, hobj_, &md, &gmo, sizeof buffer, buffer, &length, &cc, &rc);
    *refused = rc != MQRC_NONE && rc != MQRC_NO_MSG_AVAILABLE;
    if (rc != MQRC_NONE) return false;
    body->assign(buffer, static_cast<size_t>(length));
    return true;
  }
  bool commit() override {
    MQLONG cc, rc;
    MQCMIT(hconn_, &cc, &rc);
    return rc == MQRC_NONE;
  }
  void backOut() override {
    MQLONG cc, rc;
    MQBACK(hconn_, &cc, &rc);
  }

 private:
  MQHCONN hconn_ = MQHC_UNUSABLE_HCONN;
  MQHOBJ hobj_ = MQHO_UNUSABLE_HOBJ;
  bool usable_ = false;
};

class TableQueue : public CrashQueue {
 public:
  TableQueue(const std::string& server, const std::string& password, const std::string& queue) {
    session_.reset(
        OpenDbmsSession(server.c_str(), zqqschema::QueueTestServer::kUser, password.c_str(), "db", kDbmsOracle));
    if (session_ && session_->ok()) queue_.reset(CreateQueue(queue.c_str(), session_.get(), kDbmsOracle, 0));
  }
  bool usable() override { return queue_ && queue_->ok(); }
  bool putCommitted(const std::string& body) override {
    std::string data = body;
    if (queue_->put(data.data(), static_cast<int>(data.size())) != 1) return backOut(), false;
    return commit();
  }
  bool get(std::string* body, bool* refused) override {
    ZqmsgStruct* message = queue_->get();
    *refused = message == nullptr && queue_->errorNumber() != kZQQEmpty;
    if (*refused) std::fprintf(stderr, "get refused: %d %s\n", queue_->errorNumber(), queue_->errorText());
    if (message == nullptr) {
      backOut();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return false;
    }
    body->assign(message->data, static_cast<size_t>(message->length));
    return true;
  }
  bool commit() override {
    if (session_->commitTransaction("") == 1) return true;
    backOut();
    return false;
  }
  void backOut() override { session_->rollbackTransaction(""); }

 private:
  std::unique_ptr<DbmsSession> session_;
  std::unique_ptr<VQueue> queue_;
};

// A message names itself and carries a payload that follows from its name,
// so a changed message shows.
std::string payloadOf(const std::string& id) {
  size_t hash = std::hash<std::string>()(id);
  return std::string(10 + hash % 300, static_cast<char>('a' + hash % 26));
}

std::string bodyOf(const std::string& id) { return id + ":" + payloadOf(id); }

// The id of a body, or "corrupt".
std::string idOf(const std::string& body) {
  size_t colon = body.find(':');
  if (colon == std::string::npos) return "corrupt";
  std::string id = body.substr(0, colon);
  return body.substr(colon + 1) == payloadOf(id) ? id : "corrupt";
}

void logLine(int fd, const std::string& line) {
  std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(3);
}

// The body of a child: produces or consumes until killed. A put is logged
// "P id" once its commit is acknowledged; a get "G id" before its commit
// and "A id" once the commit is acknowledged. Ids begin with the process's
// number. A put, get or commit the queue refused is logged "R what".
[[noreturn]] void runChild(int process, bool producer, const CrashQueueFactory& factory, const std::string& log) {
  int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
  std::unique_ptr<CrashQueue> queue = factory(process);
  if (fd < 0 || !queue->usable()) _exit(2);
  std::string prefix = std::to_string(process) + "." + std::to_string(getpid()) + ".";
  for (long n = 0;; ++n) {
    if (producer) {
      std::string id = prefix + std::to_string(n);
      logLine(fd, queue->putCommitted(bodyOf(id)) ? "P " + id : "R put");
      continue;
    }
    std::string body;
    bool refused = false;
    if (!queue->get(&body, &refused)) {
      if (refused) logLine(fd, "R get");
      continue;
    }
    std::string id = idOf(body);
    logLine(fd, "G " + id);
    logLine(fd, queue->commit() ? "A " + id : "R commit");
  }
}

struct CrashLimits {
  int producers = 2;
  int consumers = 2;
  int kills = 30;
  std::chrono::milliseconds time{4000};
};

class CrashRun {
 public:
  // The longest the run waits for work it needs before going on: far
  // beyond what the slowest machine takes, as a wait ends once it is done.
  static constexpr auto kLongestWait = std::chrono::minutes(5);

  CrashRun(CrashQueueFactory factory, std::string log) : factory_(std::move(factory)), log_(std::move(log)) {}

  // Starts the processes, kills one at random every few tens of
  // milliseconds and starts it again (up to the limit of kills), then
  // kills them all.
  int run(const CrashLimits& limits) {
    std::mt19937 random(std::random_device{}());
    for (int i = 0; i < limits.producers + limits.consumers; ++i) {
      children_.push_back({start(i, i < limits.producers), i, i < limits.producers});
    }
    // The killing starts once a message has gone all the way through, so
    // that slow start-ups (sanitizer builds, a busy machine) still see work
    // done; the wait ends as soon as one has.
    auto warmUpEnd = std::chrono::steady_clock::now() + kLongestWait;
    while (!anyAcknowledgedGet() && std::chrono::steady_clock::now() < warmUpEnd) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!anyAcknowledgedGet()) ADD_FAILURE() << "no message went through before the kills began";
    auto end = std::chrono::steady_clock::now() + limits.time;
    int kills = 0;
    while ((limits.kills == 0 || kills < limits.kills) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10 + random() % 120));
      if (limits.kills == 0) continue;
      Child& victim = children_[random() % children_.size()];
      kill(victim.pid, SIGKILL);
      waitpid(victim.pid, nullptr, 0);
      victim.pid = start(victim.process, victim.producer);
      ++kills;
    }
    // A quiet time to end on: every producer gets a turn that no kill cuts
    // short, however slowly its restarts came up under load.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto quietEnd = std::chrono::steady_clock::now() + kLongestWait;
    while (!everyProducerAcknowledged(limits.producers) && std::chrono::steady_clock::now() < quietEnd) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (Child& child : children_) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, nullptr, 0);
    }
    return kills;
  }

 private:
  struct Child {
    pid_t pid;
    int process;
    bool producer;
  };

  bool anyAcknowledgedGet() const {
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("A ", 0) == 0) return true;
    }
    return false;
  }

  bool everyProducerAcknowledged(int producers) const {
    std::set<int> acknowledged;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("P ", 0) == 0) acknowledged.insert(std::atoi(line.c_str() + 2));
    }
    return static_cast<int>(acknowledged.size()) >= producers;
  }

  pid_t start(int process, bool producer) {
    pid_t pid = fork();
    if (pid == 0) runChild(process, producer, factory_, log_);
    return pid;
  }

  CrashQueueFactory factory_;
  std::string log_;
  std::vector<Child> children_;
};

// Checks the log against what is left on the queues: nothing refused, lost,
// delivered twice or changed, and every one of the producers acknowledged.
void accountFor(const std::string& log, const std::vector<std::string>& left, int producers) {
  std::set<std::string> put, got;
  std::map<std::string, int> delivered;  // acknowledged gets and what is left
  std::map<std::string, int> refused;
  std::map<int, int> acknowledgedPuts;  // by producer
  std::ifstream in(log);
  std::string kind, id;
  while (in >> kind >> id) {
    EXPECT_NE(id, "corrupt") << "a consumer got a changed message";
    if (kind == "P") put.insert(id), ++acknowledgedPuts[std::atoi(id.c_str())];
    if (kind == "G") got.insert(id);
    if (kind == "A") ++delivered[id];
    if (kind == "R") ++refused[id];
  }
  for (const auto& [what, times] : refused) ADD_FAILURE() << times << " " << what << " refused";
  for (int producer = 0; producer < producers; ++producer) {
    EXPECT_GT(acknowledgedPuts[producer], 0) << "producer " << producer << " never had its turn";
  }
  for (const std::string& body : left) {
    std::string leftId = idOf(body);
    EXPECT_NE(leftId, "corrupt") << "a changed message is left on the queue";
    ++delivered[leftId];
  }
  std::printf("%zu puts acknowledged, %zu messages left on the queue\n", put.size(), left.size());
  EXPECT_GT(put.size(), 0u);
  EXPECT_GT(delivered.size(), 0u);
  for (const std::string& acknowledged : put) {
    EXPECT_TRUE(delivered.count(acknowledged) || got.count(acknowledged)) << acknowledged << " was lost";
  }
  for (const auto& [deliveredId, times] : delivered) {
    EXPECT_EQ(times, 1) << deliveredId << " was delivered " << times << " times";
  }
}

class QueueCrash : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/zqcrash-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    setenv("ZQ_ALERT", "OFF", 1);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
};

using QueueOpener = std::function<std::unique_ptr<CrashQueue>(const std::string& queue)>;

std::string queueName(int queue) { return "CRASH" + std::to_string(queue); }

// Runs the processes on `queues` queues (process p on queue p modulo
// queues), then takes what is left on them and accounts for the log.
void runOnQueues(const QueueOpener& open, int queues, const CrashLimits& limits, const std::string& log) {
  CrashRun run([open, queues](int process) { return open(queueName(process % queues)); }, log);
  int kills = run.run(limits);
  if (limits.kills > 0) {
    std::printf("%d processes killed\n", kills);
    EXPECT_GT(kills, 0);
  }
  // A new session backs out the units of the killed; then the rest is taken.
  std::vector<std::string> left;
  for (int queue = 0; queue < queues; ++queue) {
    std::unique_ptr<CrashQueue> drain = open(queueName(queue));
    ASSERT_TRUE(drain->usable());
    bool refused = false;
    for (std::string body; drain->get(&body, &refused) && drain->commit();) left.push_back(body);
    EXPECT_FALSE(refused);
  }
  accountFor(log, left, limits.producers);
}

// Two producers and three consumers without kills, all on one queue and
// on a queue for each producer.
constexpr CrashLimits kTakingTurns{2, 3, 0, std::chrono::milliseconds(1500)};

QueueOpener managerQueues(const std::string& manager, int queues) {
  std::string error;
  EXPECT_TRUE(zqmq::QueueManagerAdmin::createManager(manager, &error)) << error;
  std::unique_ptr<zqmq::QueueManagerAdmin> admin;
  EXPECT_TRUE(zqmq::QueueManagerAdmin::open(manager, &admin, &error)) << error;
  for (int queue = 0; admin != nullptr && queue < queues; ++queue) {
    EXPECT_TRUE(admin->defineQueue(queueName(queue).c_str(), 1000000, &error)) << error;
  }
  return [manager](const std::string& queue) { return std::make_unique<ManagerQueue>(manager, queue); };
}

QueueOpener tableQueues(zqqschema::QueueTestServer& server, int queues) {
  for (int queue = 0; queue < queues; ++queue) {
    zqqschema::QueueLayout layout;
    layout.name = queueName(queue);
    layout.queueId = queue + 1;
    layout.sectionSizes = {2000};
    layout.firstSlot = queue * 2000;
    EXPECT_TRUE(server.createQueue(layout).ok());
  }
  std::string name = server.server(), password = server.password();
  return [name, password](const std::string& queue) { return std::make_unique<TableQueue>(name, password, queue); };
}

TEST_F(QueueCrash, QueueManagerLosesAndDuplicatesNothing) {
  runOnQueues(managerQueues(folder_ + "/crash.qm", 1), 1, CrashLimits{}, folder_ + "/log");
}

TEST_F(QueueCrash, TableQueueLosesAndDuplicatesNothing) {
  zqqschema::QueueTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  runOnQueues(tableQueues(server, 1), 1, CrashLimits{}, folder_ + "/log");
}

TEST_F(QueueCrash, QueueManagerProducersAndConsumersTakeTurns) {
  for (int queues : {1, 2}) {
    SCOPED_TRACE(std::to_string(queues) + " queues");
    std::string run = folder_ + "/" + std::to_string(queues);
    runOnQueues(managerQueues(run + ".qm", queues), queues, kTakingTurns, run + ".log");
  }
}

TEST_F(QueueCrash, TableQueueProducersAndConsumersTakeTurns) {
  for (int queues : {1, 2}) {
    SCOPED_TRACE(std::to_string(queues) + " queues");
    zqqschema::QueueTestServer server;
    ASSERT_TRUE(server.status().ok()) << server.status().text;
    runOnQueues(tableQueues(server, queues), queues, kTakingTurns, folder_ + "/" + std::to_string(queues) + ".log");
  }
}

}  // namespace
