#include "platform/mqi/mqi.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/FreeSpace.h"
#include "platform/common/LockWait.h"
#include "platform/common/StoreLog.h"
#include "platform/common/StoreFilePath.h"
#include "platform/common/StoreRoom.h"
#include "platform/mqi/ManagerLog.h"
#include "platform/mqi/MessageContext.h"
#include "platform/mqi/QueueManagerAdmin.h"
#include "platform/mqi/QueueStore.h"
#include "platform/mqi/UnitLock.h"
#include "testsupport/FullDisk.h"
#include "testsupport/HoldingProcess.h"
#include "testsupport/NotStoreFiles.h"
#include "testsupport/OtherUser.h"
#include "testsupport/ProcessLocks.h"
#include "testsupport/ProgramOutput.h"
#include "testsupport/AddressSanitizer.h"
#include "testsupport/SmallDisk.h"

namespace zqmq {
namespace {

constexpr MQLONG kAllOpen = MQOO_INPUT_AS_Q_DEF | MQOO_OUTPUT | MQOO_INQUIRE;

struct Outcome {
  MQLONG cc = -99;
  MQLONG rc = -99;
  bool operator==(const Outcome& other) const { return cc == other.cc && rc == other.rc; }
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  const char* name = MQReasonName(outcome.rc);
  return out << "CC " << outcome.cc << " RC " << outcome.rc << " " << (name != nullptr ? name : "?");
}

const Outcome kOk{MQCC_OK, MQRC_NONE};
Outcome failed(MQLONG rc) { return {MQCC_FAILED, rc}; }
Outcome warning(MQLONG rc) { return {MQCC_WARNING, rc}; }

// For a forked child: connects to the manager, opens Q1 and gets a message
// in a unit of work; true when it got one.
bool getInAUnitOfAnotherProcess(const std::string& manager, MQHCONN* hconn, MQHOBJ* hobj) {
  MQLONG cc, rc, length;
  MQCONN(manager.c_str(), hconn, &cc, &rc);
  MQOD od;
  std::strcpy(od.ObjectName, "Q1");
  MQOPEN(*hconn, &od, kAllOpen, hobj, &cc, &rc);
  MQMD md;
  MQGMO gmo;
  gmo.Options = MQGMO_SYNCPOINT;
  char buffer[16];
  MQGET(*hconn, *hobj, &md, &gmo, sizeof buffer, buffer, &length, &cc, &rc);
  return rc == MQRC_NONE;
}

class MqiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/zqmqiXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir_ = folder;
    manager_ = dir_ + "/qm.qm";
    ASSERT_TRUE(QueueManagerAdmin::createManager(manager_, &error_)) << error_;
    ASSERT_TRUE(QueueManagerAdmin::open(manager_, &admin_, &error_)) << error_;
    ASSERT_TRUE(admin_->defineQueue("Q1", 100, &error_)) << error_;
  }

  void TearDown() override {
    disconnectAll();
    std::filesystem::remove_all(dir_);
  }

  // Ends every connection the test made, the administrator's too: none
  // crosses a fork, and the file's layout can be changed beneath none.
  void disconnectAll() {
    for (MQHCONN hconn : connections_) {
      MQLONG cc, rc;
      MQDISC(&hconn, &cc, &rc);
    }
    connections_.clear();
    admin_.reset();
  }

  Outcome connect(MQHCONN* hconn, const std::string& name) {
    Outcome outcome;
    MQCONN(name.c_str(), hconn, &outcome.cc, &outcome.rc);
    if (outcome.rc == MQRC_NONE) connections_.push_back(*hconn);
    return outcome;
  }

  MQHCONN connect() {
    MQHCONN hconn = MQHC_UNUSABLE_HCONN;
    EXPECT_EQ(connect(&hconn, manager_), kOk);
    return hconn;
  }

  // As user (in a child process of his): connects, puts body to Q1 without
  // a unit, finds `expected` messages there and disconnects.
  bool putsAs(uid_t user, const char* body, MQLONG expected) {
    return zqtest::runAsUser(user, [&] {
      MQHCONN hconn = connect();
      MQHOBJ queue = open(hconn);
      EXPECT_EQ(put(hconn, queue, body, MQPMO_NO_SYNCPOINT), kOk);
      EXPECT_EQ(depth(hconn, queue), expected);
      Outcome ended;
      MQDISC(&hconn, &ended.cc, &ended.rc);
      EXPECT_EQ(ended, kOk);
    });
  }

  Outcome open(MQHCONN hconn, const char* queue, MQLONG options, MQHOBJ* hobj) {
    MQOD od;
    // A name fills its field; a shorter one is followed by the field's zeros.
    std::memcpy(od.ObjectName, queue, std::min(std::strlen(queue), sizeof od.ObjectName));
    Outcome outcome;
    MQOPEN(hconn, &od, options, hobj, &outcome.cc, &outcome.rc);
    return outcome;
  }

  MQHOBJ open(MQHCONN hconn, const char* queue = "Q1", MQLONG options = kAllOpen) {
    MQHOBJ hobj = MQHO_UNUSABLE_HOBJ;
    EXPECT_EQ(open(hconn, queue, options, &hobj), kOk);
    return hobj;
  }

  Outcome put(MQHCONN hconn, MQHOBJ hobj, std::string_view body, MQLONG options = MQPMO_SYNCPOINT, MQMD* md = nullptr) {
    MQMD local;
    MQPMO pmo;
    pmo.Options = options;
    Outcome outcome;
    MQPUT(hconn, hobj, md != nullptr ? md : &local, &pmo, static_cast<MQLONG>(body.size()), body.data(), &outcome.cc,
          &outcome.rc);
    return outcome;
  }

  // Gets into a buffer of bufferLength bytes; body receives what the call
  // wrote there (never more than the buffer), length the reported length.
  Outcome get(MQHCONN hconn, MQHOBJ hobj, std::string* body, MQLONG options = MQGMO_SYNCPOINT, MQLONG wait = 0,
              MQLONG bufferLength = 1000, MQMD* md = nullptr, MQLONG* length = nullptr) {
    MQMD local;
    MQGMO gmo;
    gmo.Options = options;
    gmo.WaitInterval = wait;
    std::vector<char> buffer(static_cast<size_t>(bufferLength) + 1, '#');
    MQLONG dataLength = -1;
    Outcome outcome;
    MQGET(hconn, hobj, md != nullptr ? md : &local, &gmo, bufferLength, buffer.data(), &dataLength, &outcome.cc,
          &outcome.rc);
    EXPECT_EQ(buffer.back(), '#') << "written past the buffer";
    if (body != nullptr) {
      size_t written = dataLength < 0 ? 0 : std::min<size_t>(static_cast<size_t>(dataLength), bufferLength);
      body->assign(buffer.data(), written);
    }
    if (length != nullptr) *length = dataLength;
    return outcome;
  }

  MQLONG depth(MQHCONN hconn, MQHOBJ hobj) {
    MQLONG selector = MQIA_CURRENT_Q_DEPTH;
    MQLONG value = -1;
    Outcome outcome;
    MQINQ(hconn, hobj, 1, &selector, 1, &value, 0, nullptr, &outcome.cc, &outcome.rc);
    EXPECT_EQ(outcome, kOk);
    return value;
  }

  // Takes every byte left beside the manager, with its log cut back first
  // (by a plain engine connection, as an administrator's checkpoint would):
  // a write that begins near a full disk cuts the log itself, and would
  // otherwise find the room the log held. Answers the filler's path.
  static std::string fillDiskWithTheLogCut(const std::string& folder, const std::string& manager) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(manager.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(std::filesystem::file_size(manager + "-wal"), 0u);
    return zqtest::fillDisk(folder);
  }

  Outcome settle(MQHCONN hconn, bool commit) {
    Outcome outcome;
    (commit ? MQCMIT : MQBACK)(hconn, &outcome.cc, &outcome.rc);
    return outcome;
  }

  // On the manager's Q1: a producer puts "one", "two" and "three" outside
  // units, and a consumer (connected, Q1 open as in) gets the first two in
  // its unit.
  void getTwoOfThreeInAUnit(const std::string& manager, MQHCONN* consumer, MQHOBJ* in) {
    MQHCONN producer = MQHC_UNUSABLE_HCONN;
    ASSERT_EQ(connect(&producer, manager), kOk);
    ASSERT_EQ(connect(consumer, manager), kOk);
    MQHOBJ out = open(producer);
    *in = open(*consumer);
    for (const char* body : {"one", "two", "three"}) ASSERT_EQ(put(producer, out, body, MQPMO_NO_SYNCPOINT), kOk);
    std::string body;
    for (const char* expected : {"one", "two"}) {
      ASSERT_EQ(get(*consumer, *in, &body), kOk);
      EXPECT_EQ(body, expected);
    }
  }

  void setAvailable(bool available) { ASSERT_TRUE(admin_->setAvailable(available, &error_)) << error_; }

  // A new queue of the given depth, named for the test case that uses it.
  std::string freshQueue(std::int64_t maxDepth = 100) {
    std::string name = "T" + std::to_string(++queues_);
    EXPECT_TRUE(admin_->defineQueue(name, maxDepth, &error_)) << error_;
    return name;
  }

  std::string dir_;
  std::string manager_;
  std::string error_;
  std::unique_ptr<QueueManagerAdmin> admin_;
  std::vector<MQHCONN> connections_;
  int queues_ = 0;
};

TEST_F(MqiTest, EveryReasonTheQueueBackEndHandlesCanBeProduced) {
  struct Case {
    const char* what;
    std::function<Outcome()> call;
    Outcome expected;
  };
  const Case cases[] = {
      {"connect to a manager that was never made",
       [&] {
         MQHCONN hconn;
         return connect(&hconn, dir_ + "/none.qm");
       },
       failed(MQRC_Q_MGR_NAME_ERROR)},
      {"connect to a stopped manager",
       [&] {
         setAvailable(false);
         MQHCONN hconn;
         Outcome outcome = connect(&hconn, manager_);
         setAvailable(true);
         return outcome;
       },
       failed(MQRC_Q_MGR_NOT_AVAILABLE)},
      {"back out on a connection whose manager stopped",
       [&] {
         MQHCONN hconn = connect();
         setAvailable(false);
         Outcome outcome = settle(hconn, false);
         setAvailable(true);
         return outcome;
       },
       failed(MQRC_CONNECTION_BROKEN)},
      {"commit on a handle whose connection went",
       [&] {
         MQHCONN hconn = connect();
         MQHCONN kept = hconn;
         Outcome outcome;
         MQDISC(&hconn, &outcome.cc, &outcome.rc);
         EXPECT_EQ(hconn, MQHC_UNUSABLE_HCONN);
         return settle(kept, true);
       },
       failed(MQRC_HCONN_ERROR)},
      {"open an undefined queue",
       [&] {
         MQHOBJ hobj;
         return open(connect(), "NOSUCH", kAllOpen, &hobj);
       },
       failed(MQRC_UNKNOWN_OBJECT_NAME)},
      {"open for input a queue that refuses input",
       [&] {
         std::string queue = freshQueue();
         MQLONG input = 0;
         EXPECT_TRUE(QueueManagerAdmin::openOptionByName("INPUT", &input));
         EXPECT_TRUE(admin_->setOptionRefused(queue, input, true, &error_));
         MQHCONN hconn = connect();
         MQHOBJ hobj;
         Outcome outcome = open(hconn, queue.c_str(), kAllOpen | MQOO_SET_ALL_CONTEXT, &hobj);
         // Without the input option the queue opens, to be put to only.
         hobj = open(hconn, queue.c_str(), MQOO_OUTPUT | MQOO_INQUIRE | MQOO_SET_ALL_CONTEXT);
         EXPECT_EQ(put(hconn, hobj, "x"), kOk);
         return outcome;
       },
       failed(MQRC_OPTION_NOT_VALID_FOR_TYPE)},
      {"get from an empty queue",
       [&] {
         MQHCONN hconn = connect();
         return get(hconn, open(hconn, freshQueue().c_str()), nullptr);
       },
       failed(MQRC_NO_MSG_AVAILABLE)},
      {"put to a full queue",
       [&] {
         MQHCONN hconn = connect();
         MQHOBJ hobj = open(hconn, freshQueue(1).c_str());
         EXPECT_EQ(put(hconn, hobj, "first"), kOk);
         return put(hconn, hobj, "second");
       },
       failed(MQRC_Q_FULL)},
      {"get into a buffer shorter than the message",
       [&] {
         MQHCONN hconn = connect();
         MQHOBJ hobj = open(hconn, freshQueue().c_str());
         EXPECT_EQ(put(hconn, hobj, "0123456789", MQPMO_NO_SYNCPOINT), kOk);
         return get(hconn, hobj, nullptr, MQGMO_SYNCPOINT, 0, 4);
       },
       warning(MQRC_TRUNCATED_MSG_FAILED)},
      {"get accepting truncation",
       [&] {
         MQHCONN hconn = connect();
         MQHOBJ hobj = open(hconn, freshQueue().c_str());
         EXPECT_EQ(put(hconn, hobj, "0123456789", MQPMO_NO_SYNCPOINT), kOk);
         return get(hconn, hobj, nullptr, MQGMO_ACCEPT_TRUNCATED_MSG, 0, 4);
       },
       warning(MQRC_TRUNCATED_MSG_ACCEPTED)},
      {"put to a queue opened for input only",
       [&] {
         MQHCONN hconn = connect();
         return put(hconn, open(hconn, "Q1", MQOO_INPUT_AS_Q_DEF), "x");
       },
       failed(MQRC_NOT_OPEN_FOR_OUTPUT)},
      {"get from a queue opened for output only",
       [&] {
         MQHCONN hconn = connect();
         return get(hconn, open(hconn, "Q1", MQOO_OUTPUT), nullptr);
       },
       failed(MQRC_NOT_OPEN_FOR_INPUT)},
      {"close an object whose open failed",
       [&] {
         MQHOBJ hobj = MQHO_UNUSABLE_HOBJ;
         Outcome outcome;
         MQCLOSE(connect(), &hobj, MQCO_NONE, &outcome.cc, &outcome.rc);
         return outcome;
       },
       failed(MQRC_HOBJ_ERROR)},
      {"put with a descriptor of another structure",
       [&] {
         MQHCONN hconn = connect();
         MQMD md;
         std::memcpy(md.StrucId, "XX  ", 4);
         return put(hconn, open(hconn), "x", MQPMO_SYNCPOINT, &md);
       },
       failed(MQRC_MD_ERROR)},
      {"put to a queue deleted after the open",
       [&] {
         std::string queue = freshQueue();
         MQHCONN hconn = connect();
         MQHOBJ hobj = open(hconn, queue.c_str());
         EXPECT_TRUE(admin_->deleteQueue(queue, false, &error_)) << error_;
         return put(hconn, hobj, "x");
       },
       failed(MQRC_Q_DELETED)},
      {"set all context on a queue not opened for it",
       [&] {
         MQHCONN hconn = connect();
         return put(hconn, open(hconn), "x", MQPMO_SYNCPOINT | MQPMO_SET_ALL_CONTEXT);
       },
       failed(MQRC_OPTIONS_ERROR)},
      {"wait interval below unlimited",
       [&] {
         MQHCONN hconn = connect();
         return get(hconn, open(hconn), nullptr, MQGMO_WAIT, -2);
       },
       failed(MQRC_WAIT_INTERVAL_ERROR)},
      {"inquire a selector the queue does not answer",
       [&] {
         MQHCONN hconn = connect();
         MQLONG selector = 2016;
         MQLONG value = 0;
         Outcome outcome;
         MQINQ(hconn, open(hconn), 1, &selector, 1, &value, 0, nullptr, &outcome.cc, &outcome.rc);
         return outcome;
       },
       failed(MQRC_SELECTOR_ERROR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.expected);
    ASSERT_NE(MQReasonName(c.expected.rc), nullptr);
  }
  EXPECT_STREQ(MQReasonName(MQRC_Q_TYPE_ERROR), "MQRC_Q_TYPE_ERROR");
  EXPECT_EQ(MQReasonName(2999), nullptr);
}

TEST_F(MqiTest, SyncpointWorkIsSeenByOtherConnectionsOnlyAfterCommit) {
  MQHCONN a = connect();
  MQHCONN b = connect();
  MQHOBJ qa = open(a);
  MQHOBJ qb = open(b);
  std::string body;

  EXPECT_EQ(put(a, qa, "one"), kOk);
  EXPECT_EQ(get(b, qb, &body), failed(MQRC_NO_MSG_AVAILABLE));
  EXPECT_EQ(depth(b, qb), 1) << "an uncommitted put counts on the queue";
  EXPECT_EQ(settle(a, false), kOk);
  EXPECT_EQ(depth(b, qb), 0) << "a backed-out put is gone";

  EXPECT_EQ(put(a, qa, "two"), kOk);
  EXPECT_EQ(settle(a, true), kOk);
  MQMD md;
  EXPECT_EQ(get(b, qb, &body, MQGMO_SYNCPOINT, 0, 1000, &md), kOk);
  EXPECT_EQ(body, "two");
  EXPECT_EQ(md.BackoutCount, 0);
  EXPECT_EQ(get(a, qa, &body), failed(MQRC_NO_MSG_AVAILABLE)) << "a message got in a unit is no one else's";
  EXPECT_EQ(depth(a, qa), 1);

  EXPECT_EQ(settle(b, false), kOk);
  EXPECT_EQ(get(a, qa, &body, MQGMO_SYNCPOINT, 0, 1000, &md), kOk);
  EXPECT_EQ(body, "two");
  EXPECT_EQ(md.BackoutCount, 1);
  EXPECT_EQ(settle(a, true), kOk);
  EXPECT_EQ(depth(b, qb), 0);

  // Disconnecting backs out what was not committed.
  EXPECT_EQ(put(a, qa, "three"), kOk);
  Outcome outcome;
  MQDISC(&a, &outcome.cc, &outcome.rc);
  EXPECT_EQ(outcome, kOk);
  EXPECT_EQ(depth(b, qb), 0);
}

// A child process gets the message at the head of the manager's Q1 and
// puts another in one unit, then ends with the unit unsettled.
void leaveTheUnitOfAnEndedProcess(const std::string& manager) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    MQHCONN hconn;
    MQHOBJ hobj;
    bool got = getInAUnitOfAnotherProcess(manager, &hconn, &hobj);
    MQMD putMd;
    MQPMO pmo;
    pmo.Options = MQPMO_SYNCPOINT;
    MQLONG cc, rc;
    MQPUT(hconn, hobj, &putMd, &pmo, 4, "lost", &cc, &rc);
    _exit(got && rc == MQRC_NONE ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(MqiTest, UnitsOfAProcessThatEndedAreBackedOutAtTheNextConnect) {
  MQHCONN main = connect();
  MQHOBJ queue = open(main);
  EXPECT_EQ(put(main, queue, "kept", MQPMO_NO_SYNCPOINT), kOk);
  ASSERT_NO_FATAL_FAILURE(leaveTheUnitOfAnEndedProcess(manager_));
  EXPECT_EQ(depth(main, queue), 2) << "the ended process's unit is pending until someone connects";

  connect();
  EXPECT_EQ(depth(main, queue), 1);
  std::string body;
  MQMD md;
  EXPECT_EQ(get(main, queue, &body, MQGMO_NO_SYNCPOINT, 0, 1000, &md), kOk);
  EXPECT_EQ(body, "kept");
  EXPECT_EQ(md.BackoutCount, 1);
}

TEST_F(MqiTest, AUnitIsBackedOutOnlyOnceItsHolderHasEnded) {
  MQHCONN main = connect();
  MQHOBJ queue = open(main);
  ASSERT_EQ(put(main, queue, "held", MQPMO_NO_SYNCPOINT), kOk);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Gets the message in a unit, says so, and waits to be killed.
    MQHCONN hconn;
    MQHOBJ hobj;
    char said = getInAUnitOfAnotherProcess(manager_, &hconn, &hobj) ? 'y' : 'n';
    if (write(ready[1], &said, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char said = 0;
  ASSERT_EQ(read(ready[0], &said, 1), 1);
  ASSERT_EQ(said, 'y');
  connect();
  EXPECT_EQ(get(main, queue, nullptr, MQGMO_NO_SYNCPOINT), failed(MQRC_NO_MSG_AVAILABLE)) << "its holder lives";
  kill(child, SIGKILL);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  connect();
  std::string body;
  EXPECT_EQ(get(main, queue, &body, MQGMO_NO_SYNCPOINT), kOk);
  EXPECT_EQ(body, "held");
  close(ready[0]);
  close(ready[1]);
}

TEST_F(MqiTest, AHolderRecordNamingALiveUnrelatedProcessDoesNotKeepAUnit) {
  MQHCONN main = connect();
  MQHOBJ queue = open(main);
  // Units whose records name this test's parent, which lives on: one with a
  // token no connection holds, one whose token would lead out of the folder.
  for (const char* token : {"4242:1:1:00", "../../../tmp/x"}) {
    SCOPED_TRACE(token);
    ASSERT_EQ(put(main, queue, token, MQPMO_NO_SYNCPOINT), kOk);
    ASSERT_EQ(get(main, queue, nullptr, MQGMO_SYNCPOINT), kOk);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(manager_.c_str(), &db), SQLITE_OK);
    std::string forge = "UPDATE messages SET owner = '" + std::string(token) +
                        "', owner_pid = " + std::to_string(getppid()) + " WHERE state <> 0";
    EXPECT_EQ(sqlite3_exec(db, forge.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    connect();
    std::string body;
    MQMD md;
    EXPECT_EQ(get(main, queue, &body, MQGMO_NO_SYNCPOINT, 0, 1000, &md), kOk);
    EXPECT_EQ(body, token);
    EXPECT_EQ(md.BackoutCount, 1);
  }
  EXPECT_EQ(settle(main, true), kOk) << "the connection's own unit was left alone";
}

// How long a get waited is held to bounds far from what it takes on a
// machine of any speed: a wait of 150 ms must not last 30 s (an interval
// read as seconds would), and a get that may wait a minute must take a
// message committed meanwhile long before its wait ends.
TEST_F(MqiTest, GetWithWaitTimesOutOrTakesAMessagePutMeanwhile) {
  MQHCONN waiter = connect();
  MQHOBJ queue = open(waiter);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(get(waiter, queue, nullptr, MQGMO_WAIT | MQGMO_SYNCPOINT, 150), failed(MQRC_NO_MSG_AVAILABLE));
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_LT(waited, std::chrono::seconds(30)) << "the wait did not end at its interval";

  MQHCONN putter = connect();
  MQHOBJ putQueue = open(putter);
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(put(putter, putQueue, "late", MQPMO_SYNCPOINT), kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(settle(putter, true), kOk);
  });
  started = std::chrono::steady_clock::now();
  std::string body;
  Outcome outcome = get(waiter, queue, &body, MQGMO_WAIT | MQGMO_SYNCPOINT, 60000);
  waited = std::chrono::steady_clock::now() - started;
  later.join();
  EXPECT_EQ(outcome, kOk);
  EXPECT_EQ(body, "late");
  EXPECT_GE(waited, std::chrono::milliseconds(200)) << "the uncommitted put was not seen";
  EXPECT_LT(waited, std::chrono::seconds(30)) << "the get did not take the message as its put was committed";

  // An unlimited wait ends when the manager stops.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    setAvailable(false);
  });
  EXPECT_EQ(get(waiter, queue, nullptr, MQGMO_WAIT, MQWI_UNLIMITED), failed(MQRC_CONNECTION_BROKEN));
  stopper.join();
  setAvailable(true);
}

TEST_F(MqiTest, ALongMessageIsTruncatedToTheBufferWithItsFullLengthReported) {
  MQHCONN hconn = connect();
  MQHOBJ queue = open(hconn);
  std::string message(3000, 'm');
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>('a' + i % 26);
  EXPECT_EQ(put(hconn, queue, message, MQPMO_NO_SYNCPOINT), kOk);

  std::string body;
  MQLONG length = 0;
  EXPECT_EQ(get(hconn, queue, &body, MQGMO_SYNCPOINT, 0, 1000, nullptr, &length), warning(MQRC_TRUNCATED_MSG_FAILED));
  EXPECT_EQ(length, 3000);
  EXPECT_EQ(body, message.substr(0, 1000));
  EXPECT_EQ(depth(hconn, queue), 1) << "the message stays";
  EXPECT_EQ(get(hconn, queue, &body, MQGMO_SYNCPOINT, 0, 0, nullptr, &length), warning(MQRC_TRUNCATED_MSG_FAILED));
  EXPECT_EQ(length, 3000) << "a buffer of no bytes learns the length";

  EXPECT_EQ(get(hconn, queue, &body, MQGMO_SYNCPOINT, 0, 3000, nullptr, &length), kOk);
  EXPECT_EQ(body, message);

  EXPECT_EQ(put(hconn, queue, message, MQPMO_NO_SYNCPOINT), kOk);
  EXPECT_EQ(get(hconn, queue, &body, MQGMO_NO_SYNCPOINT | MQGMO_ACCEPT_TRUNCATED_MSG, 0, 10, nullptr, &length),
            warning(MQRC_TRUNCATED_MSG_ACCEPTED));
  EXPECT_EQ(body, message.substr(0, 10));
  EXPECT_EQ(length, 3000);
  EXPECT_EQ(depth(hconn, queue), 1) << "only the committed get of the first message is pending";
  EXPECT_EQ(settle(hconn, true), kOk);
  EXPECT_EQ(depth(hconn, queue), 0);
}

// The manager takes no message longer than its set length (100 MB unless
// zqmqadmin sets another): a longer put fails with MQRC_MSG_TOO_BIG_FOR_Q,
// and a message stored before the length was lowered is not read by a get,
// which fails the same way and leaves it on its queue.
// Runs the admin program as a user would: its output, or "failed: " and
// its output when it exits with another status than 0.
std::string zqmqadmin(const std::string& arguments) {
  std::string commandLine = ZQMQADMIN_PROGRAM;
  commandLine += ' ';
  commandLine += arguments;
  return zqtest::programOutput(commandLine);
}

std::vector<std::string> managerLines;
std::mutex managerLinesGuard;  // connections in several threads may write lines
void keepManagerLine(const std::string& line) {
  std::lock_guard<std::mutex> guard(managerLinesGuard);
  managerLines.push_back(line);
}

// A message a get can never deliver (a descriptor of another size, its
// content row gone) stays at the head: every get answers 2195 and the
// manager's log names the message and why. zqmqadmin head shows it and
// deletes it or moves it to the queue named; then gets deliver the messages
// behind it in order and nothing else is lost.
TEST_F(MqiTest, AnUndeliverableHeadIsShownAndClearedByTheAdminCommand) {
  struct Case {
    const char* name;
    const char* forge;  // applied to the first message
    const char* action;
    std::string reason;
  };
  const Case cases[] = {
      {"descriptor", "UPDATE messages SET descriptor = x'00' WHERE id = ?1", "delete",
       "its descriptor is 1 bytes, not " + std::to_string(sizeof(MQMD))},
      {"content", "DELETE FROM contents WHERE slot = (SELECT content FROM messages WHERE id = ?1)", "move DEAD",
       "its descriptor and body are missing from the file"},
  };
  ASSERT_TRUE(admin_->defineQueue("DEAD", 10, &error_)) << error_;
  MQHCONN hconn = connect();
  MQHOBJ queue = open(hconn);
  MQHOBJ dead = open(hconn, "DEAD");
  zqmq::setManagerLog(keepManagerLine);
  const std::string longBody(300, 'l');  // kept in a content row of its own
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    managerLines.clear();
    MQMD md;
    ASSERT_EQ(put(hconn, queue, longBody, MQPMO_NO_SYNCPOINT, &md), kOk);
    for (const char* body : {"one", "two"}) ASSERT_EQ(put(hconn, queue, body, MQPMO_NO_SYNCPOINT), kOk);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(manager_.c_str(), &db), SQLITE_OK);
    std::string forge = c.forge;
    forge.replace(forge.find("?1"), 2, "(SELECT min(id) FROM messages WHERE queue = 'Q1')");
    EXPECT_EQ(sqlite3_exec(db, forge.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    for (int i = 0; i < 2; ++i) EXPECT_EQ(get(hconn, queue, nullptr, MQGMO_SYNCPOINT), failed(MQRC_UNEXPECTED_ERROR));
    EXPECT_EQ(settle(hconn, false), kOk);
    ASSERT_EQ(managerLines.size(), 2u);
    EXPECT_NE(managerLines[0].find("queue Q1"), std::string::npos) << managerLines[0];
    EXPECT_NE(managerLines[0].find(c.reason), std::string::npos) << managerLines[0];
    const std::string shown = zqmqadmin("head " + manager_ + " Q1");
    EXPECT_NE(shown.find("1 of 3 a get could take"), std::string::npos) << shown;
    EXPECT_NE(shown.find("a get refuses it (MQRC_UNEXPECTED_ERROR): " + c.reason), std::string::npos) << shown;
    // The line and the command name the same message.
    std::string id = shown.substr(shown.find("message ") + 8);
    id.resize(id.find(' '));
    EXPECT_NE(managerLines[0].find("message " + id + " at the head"), std::string::npos) << managerLines[0];
    const std::string cleared = zqmqadmin("head " + manager_ + " Q1 " + c.action);
    EXPECT_NE(cleared.find("message " + id + " from queue Q1"), std::string::npos) << cleared;

    std::string body;
    for (const char* expected : {"one", "two"}) {
      EXPECT_EQ(get(hconn, queue, &body, MQGMO_SYNCPOINT), kOk);
      EXPECT_EQ(body, expected);
    }
    EXPECT_EQ(settle(hconn, true), kOk);
    EXPECT_EQ(depth(hconn, queue), 0);
  }
  zqmq::setManagerLog(nullptr);
  EXPECT_EQ(depth(hconn, dead), 1) << "the moved message";
  EXPECT_EQ(zqmqadmin("head " + manager_ + " Q1"),
            "queue Q1 of queue manager " + manager_ + ": no message a get could take\n");
  for (const char* refused : {" Q1 delete 2>/dev/null", " Q1 move DEAD 2>/dev/null", " NONE 2>/dev/null",
                              " DEAD move NONE 2>/dev/null", " DEAD move DEAD 2>/dev/null"}) {
    EXPECT_EQ(zqmqadmin("head " + manager_ + refused).rfind("failed", 0), 0u) << refused;
  }
  EXPECT_EQ(depth(hconn, dead), 1);
}

// Each cause of MQRC_RESOURCE_PROBLEM, MQRC_UNEXPECTED_ERROR and
// MQRC_Q_MGR_NOT_AVAILABLE that can be brought about: the call answers the
// code and leaves one line in the manager's log naming the call, the code
// and the cause. A put refused by the disk reserve; puts of 1 MB refused
// while a reader keeps a log past 32 MB, which is no full disk; a get, and a
// connect, while the manager's write turn is held past the wait; a connect
// to the manager stopped; a get while a writer outside the turns holds the
// engine's write lock past it.
TEST_F(MqiTest, EveryResourceProblemUnexpectedErrorAndUnavailableLeavesItsCause) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "writes tens of megabytes and waits out two time-outs";
  struct Case {
    const char* name;
    std::function<void()> before;
    std::function<Outcome(MQHCONN, MQHOBJ)> call;
    std::function<void()> after;
    MQLONG reason;
    std::string line;  // after "queue manager QMGR: "
  };
  MQHCONN hconn = connect();
  MQHOBJ queue = open(hconn, freshQueue(1000).c_str());
  const std::string megabyte(1 << 20, 'm');
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(manager_.c_str(), &other), SQLITE_OK);
  zqplatform::LockWait turn;
  ASSERT_TRUE(turn.openTurns(manager_));
  const Case cases[] = {
      {"below the disk reserve",
       [&] { ASSERT_TRUE(admin_->setDiskReserve(zqplatform::StoreRoom::kLargestReserve, &error_)) << error_; },
       [&](MQHCONN c, MQHOBJ q) { return put(c, q, "small", MQPMO_NO_SYNCPOINT); },
       // The setting adds too, and is held to the reserve it would lower.
       [&] { ASSERT_EQ(sqlite3_exec(other, "UPDATE manager SET disk_reserve = 8388608", nullptr, nullptr, nullptr), SQLITE_OK); },
       MQRC_RESOURCE_PROBLEM,
       "MQPUT answered MQRC_RESOURCE_PROBLEM (2102): the disk is full: free space below the disk reserve "
       "999999999999999"},
      {"a reader keeping a long log",
       [&] { ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM messages", nullptr, nullptr, nullptr), SQLITE_OK); },
       [&](MQHCONN c, MQHOBJ q) {
         Outcome outcome = kOk;
         for (int i = 0; i < 60 && outcome == kOk; ++i) outcome = put(c, q, megabyte, MQPMO_NO_SYNCPOINT);
         return outcome;
       },
       [&] { ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); },
       MQRC_RESOURCE_PROBLEM,
       "MQPUT answered MQRC_RESOURCE_PROBLEM (2102): the write-ahead log is past 33554432 bytes "
       "while another connection reads an older state"},
      {"the write turn held", [&] { ASSERT_TRUE(turn.takeTurn()); },
       [&](MQHCONN c, MQHOBJ q) { return get(c, q, nullptr, MQGMO_NO_SYNCPOINT, 0, 1 << 20); },
       [&] { turn.releaseTurn(); }, MQRC_UNEXPECTED_ERROR,
       "MQGET answered MQRC_UNEXPECTED_ERROR (2195): the wait of 10000 ms for the manager's write turn timed out"},
      {"a connect behind the write turn held", [&] { ASSERT_TRUE(turn.takeTurn()); },
       [&](MQHCONN, MQHOBJ) {
         MQHCONN refused = MQHC_UNUSABLE_HCONN;
         return connect(&refused, manager_);
       },
       [&] { turn.releaseTurn(); }, MQRC_Q_MGR_NOT_AVAILABLE,
       "MQCONN answered MQRC_Q_MGR_NOT_AVAILABLE (2059): the wait of 10000 ms for the manager's write turn timed "
       "out"},
      {"a connect to the manager stopped", [&] { ASSERT_TRUE(admin_->setAvailable(false, &error_)) << error_; },
       [&](MQHCONN, MQHOBJ) {
         MQHCONN refused = MQHC_UNUSABLE_HCONN;
         return connect(&refused, manager_);
       },
       [&] { ASSERT_TRUE(admin_->setAvailable(true, &error_)) << error_; }, MQRC_Q_MGR_NOT_AVAILABLE,
       "MQCONN answered MQRC_Q_MGR_NOT_AVAILABLE (2059): the manager is stopped"},
      {"the engine's write lock held outside the turns",
       [&] { ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); },
       [&](MQHCONN c, MQHOBJ q) { return get(c, q, nullptr, MQGMO_NO_SYNCPOINT, 0, 1 << 20); },
       [&] { ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK); },
       MQRC_UNEXPECTED_ERROR, "MQGET answered MQRC_UNEXPECTED_ERROR (2195): the file's engine answered error 5: "},
  };
  zqmq::setManagerLog(keepManagerLine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    managerLines.clear();
    ASSERT_NO_FATAL_FAILURE(c.before());
    EXPECT_EQ(c.call(hconn, queue), failed(c.reason));
    ASSERT_NO_FATAL_FAILURE(c.after());
    ASSERT_EQ(managerLines.size(), 1u);
    EXPECT_EQ(managerLines[0].rfind("queue manager " + manager_ + ": " + c.line, 0), 0u) << managerLines[0];
    // Once the cause is gone, a put goes through and writes nothing.
    EXPECT_EQ(put(hconn, queue, "small", MQPMO_NO_SYNCPOINT), kOk);
    EXPECT_EQ(managerLines.size(), 1u);
  }
  zqmq::setManagerLog(nullptr);
  sqlite3_close(other);
}

// A connect to a file that is no manager's answers that the name is no
// manager's, the manager's log says which file and why, and the file is
// left as it was.
TEST_F(MqiTest, AConnectToAFileThatIsNoManagersSaysWhyAndLeavesIt) {
  zqtest::NotStoreFiles notManagers;
  zqmq::setManagerLog(keepManagerLine);
  for (const zqtest::NotStoreFiles::File& file : notManagers.files()) {
    managerLines.clear();
    MQHCONN hconn = MQHC_UNUSABLE_HCONN;
    EXPECT_EQ(connect(&hconn, file.path), failed(MQRC_Q_MGR_NAME_ERROR)) << file.what;
    ASSERT_EQ(managerLines.size(), 1u) << file.what;
    EXPECT_EQ(managerLines[0],
              "queue manager " + file.path + ": " + file.path + ": not a queue manager's file " + file.reason);
  }
  zqmq::setManagerLog(nullptr);
  EXPECT_EQ(notManagers.changes(), "");
}

// MQCONN reads at most 48 characters of a manager's name. A manager at a
// longer path is not made, the refusal giving the limit and the way out; a
// connect whose name fills the field and finds no manager leaves a line
// saying that a longer name is cut there (one a character shorter that
// finds none leaves no line, as before); a manager at a path of exactly
// 48 characters is made and reached as any other.
TEST_F(MqiTest, AManagerPathLongerThanAConnectTakesIsNotMadeAndItsCutNameIsTold) {
  const std::string folder = dir_ + "/";
  auto pathOf = [&](size_t length) { return folder + std::string(length - folder.size() - 3, 'm') + ".qm"; };
  const size_t field = MQ_Q_MGR_NAME_LENGTH;
  const std::string longer = pathOf(field + 12);
  std::string error;
  EXPECT_FALSE(QueueManagerAdmin::createManager(longer, &error));
  EXPECT_EQ(error, "'" + longer +
                       "' is 60 characters long, and MQCONN takes a queue manager's name of at most 48: make it under a"
                       " short name in the folder that ZQ_MQ_DIR names (ZQ_MQ_DIR=FOLDER zqmqadmin create NAME), and"
                       " connect by that name");
  EXPECT_FALSE(std::filesystem::exists(longer));

  zqmq::setManagerLog(keepManagerLine);
  managerLines.clear();
  MQHCONN hconn = MQHC_UNUSABLE_HCONN;
  EXPECT_EQ(connect(&hconn, longer), failed(MQRC_Q_MGR_NAME_ERROR));
  ASSERT_EQ(managerLines.size(), 1u);
  const std::string cut = longer.substr(0, field);
  EXPECT_EQ(managerLines[0], "queue manager " + cut +
                                 ": MQCONN answered MQRC_Q_MGR_NAME_ERROR (2058): no queue manager's file at " + cut +
                                 "; the name fills the 48 characters MQCONN reads of it, and a longer one is cut there:"
                                 " a manager at a longer path is reached by a short name in the folder that ZQ_MQ_DIR"
                                 " names");
  managerLines.clear();
  EXPECT_EQ(connect(&hconn, pathOf(field - 1)), failed(MQRC_Q_MGR_NAME_ERROR));
  EXPECT_TRUE(managerLines.empty());
  zqmq::setManagerLog(nullptr);

  ASSERT_TRUE(QueueManagerAdmin::createManager(pathOf(field), &error)) << error;
  EXPECT_EQ(connect(&hconn, pathOf(field)), kOk);
}

TEST_F(MqiTest, TheManagersLongestMessageBoundsEveryPutAndGet) {
  MQHCONN hconn = connect();
  MQHOBJ queue = open(hconn);
  auto longest = [&] {
    MQLONG selector = MQIA_MAX_MSG_LENGTH;
    MQLONG value = -1;
    Outcome outcome;
    MQINQ(hconn, queue, 1, &selector, 1, &value, 0, nullptr, &outcome.cc, &outcome.rc);
    EXPECT_EQ(outcome, kOk);
    return value;
  };
  const std::string show = "max-msg-length " + manager_;
  const std::string set = "set-max-msg-length " + manager_;
  EXPECT_EQ(zqmqadmin(show), "104857600\n");
  EXPECT_EQ(longest(), 104857600);
  EXPECT_EQ(zqmqadmin(set + " 1000"), "");
  EXPECT_EQ(zqmqadmin(show), "1000\n");
  EXPECT_EQ(longest(), 1000);
  EXPECT_EQ(zqmqadmin(set + " 0 2>/dev/null").rfind("failed", 0), 0u);
  EXPECT_FALSE(admin_->setMaxMessageLength(QueueManagerAdmin::kMaxMessageLengthLimit + 1, &error_));

  const std::string message(1000, 'm');
  EXPECT_EQ(put(hconn, queue, message + "m", MQPMO_NO_SYNCPOINT), failed(MQRC_MSG_TOO_BIG_FOR_Q));
  EXPECT_EQ(put(hconn, queue, message, MQPMO_NO_SYNCPOINT), kOk);
  ASSERT_TRUE(admin_->setMaxMessageLength(999, &error_)) << error_;
  std::string body;
  EXPECT_EQ(get(hconn, queue, &body, MQGMO_NO_SYNCPOINT, 0, 2000), failed(MQRC_MSG_TOO_BIG_FOR_Q));
  EXPECT_EQ(depth(hconn, queue), 1);
  ASSERT_TRUE(admin_->setMaxMessageLength(1000, &error_)) << error_;
  EXPECT_EQ(get(hconn, queue, &body, MQGMO_NO_SYNCPOINT, 0, 2000), kOk);
  EXPECT_EQ(body, message);
}

TEST_F(MqiTest, TheMaximumDepthCountsPendingMessages) {
  std::string name = freshQueue(2);
  MQHCONN a = connect();
  MQHCONN b = connect();
  MQHOBJ qa = open(a, name.c_str());
  MQHOBJ qb = open(b, name.c_str());
  EXPECT_EQ(put(a, qa, "1", MQPMO_NO_SYNCPOINT), kOk);
  EXPECT_EQ(put(a, qa, "2", MQPMO_SYNCPOINT), kOk);
  EXPECT_EQ(put(b, qb, "3"), failed(MQRC_Q_FULL));
  EXPECT_EQ(get(b, qb, nullptr), kOk);
  EXPECT_EQ(put(b, qb, "3"), failed(MQRC_Q_FULL)) << "a got message counts until the get is committed";
  EXPECT_EQ(settle(b, true), kOk);
  EXPECT_EQ(put(b, qb, "3"), kOk);

  MQLONG selectors[] = {MQIA_MAX_Q_DEPTH, MQIA_CURRENT_Q_DEPTH};
  MQLONG values[1] = {};
  Outcome outcome;
  MQINQ(a, qa, 2, selectors, 1, values, 0, nullptr, &outcome.cc, &outcome.rc);
  EXPECT_EQ(outcome, warning(MQRC_INT_ATTR_COUNT_TOO_SMALL));
  EXPECT_EQ(values[0], 2);

  std::string empty = freshQueue(0);
  EXPECT_EQ(put(a, open(a, empty.c_str()), "x"), failed(MQRC_Q_FULL));
}

TEST_F(MqiTest, AStoppedManagerRefusesConnectsAndBreaksExistingConnections) {
  MQHCONN hconn = connect();
  MQHOBJ queue = open(hconn);
  EXPECT_EQ(put(hconn, queue, "pending"), kOk);
  setAvailable(false);
  MQHCONN refused = 12345;
  EXPECT_EQ(connect(&refused, manager_), failed(MQRC_Q_MGR_NOT_AVAILABLE));
  EXPECT_EQ(refused, MQHC_UNUSABLE_HCONN);
  EXPECT_EQ(put(hconn, queue, "x"), failed(MQRC_CONNECTION_BROKEN));
  EXPECT_EQ(settle(hconn, true), failed(MQRC_CONNECTION_BROKEN));
  Outcome outcome;
  MQDISC(&hconn, &outcome.cc, &outcome.rc);
  EXPECT_EQ(outcome, failed(MQRC_CONNECTION_BROKEN));
  EXPECT_EQ(hconn, MQHC_UNUSABLE_HCONN);

  setAvailable(true);
  MQHCONN again = connect();
  EXPECT_EQ(depth(again, open(again)), 0) << "the broken connection's unit was backed out";
}

TEST_F(MqiTest, PutFillsTheDescriptorAndGetsTakeHigherPrioritiesFirst) {
  MQHCONN hconn = connect();
  MQHOBJ queue = open(hconn, "Q1", kAllOpen | MQOO_SET_ALL_CONTEXT);
  MQMD low;
  EXPECT_EQ(put(hconn, queue, "low", MQPMO_NO_SYNCPOINT, &low), kOk);
  EXPECT_EQ(low.Priority, 0);
  EXPECT_NE(std::string(low.MsgId, MQ_MSG_ID_LENGTH), std::string(MQ_MSG_ID_LENGTH, '\0'));
  EXPECT_EQ(std::string(low.PutDate, 2), "20");
  MQMD high;
  high.Priority = 5;
  std::memcpy(high.UserIdentifier, "caller      ", MQ_USER_ID_LENGTH);
  std::memcpy(high.CorrelId, "correlation", 11);
  EXPECT_EQ(put(hconn, queue, "high", MQPMO_NO_SYNCPOINT | MQPMO_SET_ALL_CONTEXT, &high), kOk);
  MQMD tooHigh;
  tooHigh.Priority = 12;
  EXPECT_EQ(put(hconn, queue, "top", MQPMO_NO_SYNCPOINT, &tooHigh), warning(MQRC_PRIORITY_EXCEEDS_MAXIMUM));
  EXPECT_EQ(tooHigh.Priority, 9);

  std::string body;
  MQMD md;
  EXPECT_EQ(get(hconn, queue, &body, MQGMO_NO_SYNCPOINT), kOk);
  EXPECT_EQ(body, "top");
  EXPECT_EQ(get(hconn, queue, &body, MQGMO_NO_SYNCPOINT, 0, 1000, &md), kOk);
  EXPECT_EQ(body, "high");
  EXPECT_EQ(md.Priority, 5);
  EXPECT_EQ(std::string(md.UserIdentifier, MQ_USER_ID_LENGTH), "caller      ");
  EXPECT_EQ(std::memcmp(md.CorrelId, "correlation", 11), 0);
  EXPECT_EQ(std::memcmp(md.MsgId, high.MsgId, MQ_MSG_ID_LENGTH), 0);
  EXPECT_EQ(get(hconn, queue, &body, MQGMO_NO_SYNCPOINT, 0, 1000, &md), kOk);
  EXPECT_EQ(body, "low");
  EXPECT_EQ(std::memcmp(md.MsgId, low.MsgId, MQ_MSG_ID_LENGTH), 0);
}

// The user named in a put's identity context is the one the process acts
// for at that put, also after the process has changed its effective user.
TEST_F(MqiTest, TheIdentityContextNamesTheUserOfEachPut) {
  if (geteuid() != 0) GTEST_SKIP() << "changing the effective user needs root";
  const passwd* other = getpwnam("nobody");
  if (other == nullptr) GTEST_SKIP() << "no user named nobody";
  const uid_t otherUid = other->pw_uid;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    MQMD md;
    setIdentityContext(&md);
    bool asRoot = fieldText(md.UserIdentifier, MQ_USER_ID_LENGTH) == "root";
    bool changed = seteuid(otherUid) == 0;
    setIdentityContext(&md);
    _exit(asRoot && changed && fieldText(md.UserIdentifier, MQ_USER_ID_LENGTH) == "nobody" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Runs statements on the manager's file through a connection of its own.
void runOnFile(const std::string& manager, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(manager.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Takes the manager's file back to the layout the first build made files
// in, with its messages as they are: without the kept depth, with every
// message in the owner index and with descriptors and bodies in the message
// rows. No connection of the process may have it open.
void giveFirstLayout(const std::string& manager) {
  const char* first =
      "DROP TRIGGER queues_removed; DROP TRIGGER messages_added; DROP TRIGGER messages_removed;"
      "CREATE TABLE first(id INTEGER PRIMARY KEY AUTOINCREMENT, queue TEXT NOT NULL,"
      " priority INTEGER NOT NULL, state INTEGER NOT NULL, owner TEXT, owner_pid INTEGER,"
      " backout_count INTEGER NOT NULL DEFAULT 0, descriptor BLOB NOT NULL, body BLOB NOT NULL);"
      "INSERT INTO first SELECT id, queue, priority, state, owner, owner_pid, backout_count,"
      " coalesce(messages.descriptor, contents.descriptor), coalesce(messages.body, contents.body)"
      " FROM messages LEFT JOIN contents ON slot = content;"
      "DROP TABLE messages; DROP TABLE contents; ALTER TABLE first RENAME TO messages;"
      "CREATE INDEX messages_order ON messages(queue, state, priority DESC, id);"
      "CREATE INDEX messages_owner ON messages(owner);"
      "ALTER TABLE queues DROP COLUMN spare_content; ALTER TABLE queues DROP COLUMN depth;"
      "ALTER TABLE manager DROP COLUMN max_msg_length; ALTER TABLE manager DROP COLUMN disk_reserve;";
  runOnFile(manager, first);
}

// A file made by the first build, without the kept depth, with every
// message in the owner index and with descriptors and bodies in the message
// rows, is brought up to date when next opened: the depth is counted from its
// messages, the messages keep their bodies and order, and units of work still
// commit and back out through the index that replaces the old one.
TEST_F(MqiTest, AFileOfAnEarlierLayoutIsBroughtUpToDateWhenOpened) {
  MQHCONN first = connect();
  MQHOBJ q = open(first);
  const std::string longBody(1000, '3');
  for (std::string_view body : {std::string_view("1"), std::string_view("2"), std::string_view(longBody)}) {
    EXPECT_EQ(put(first, q, body, MQPMO_NO_SYNCPOINT), kOk);
  }
  EXPECT_EQ(put(first, q, "pending"), kOk);
  EXPECT_EQ(settle(first, true), kOk);
  Outcome outcome;
  MQDISC(&first, &outcome.cc, &outcome.rc);
  connections_.clear();
  admin_.reset();

  ASSERT_NO_FATAL_FAILURE(giveFirstLayout(manager_));

  MQHCONN hconn = connect();
  q = open(hconn);
  EXPECT_EQ(depth(hconn, q), 4);
  EXPECT_EQ(get(hconn, q, nullptr, MQGMO_NO_SYNCPOINT), kOk);
  EXPECT_EQ(depth(hconn, q), 3);
  EXPECT_EQ(put(hconn, q, "5", MQPMO_NO_SYNCPOINT), kOk);
  EXPECT_EQ(depth(hconn, q), 4);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(manager_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* indexes = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT group_concat(name, ' ') FROM sqlite_master WHERE type = 'index' AND name"
                               " LIKE 'messages%' ORDER BY name",
                               -1, &indexes, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(indexes), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(indexes, 0)), "messages_unit messages_waiting");
  sqlite3_finalize(indexes);
  sqlite3_close(db);

  // A get and a put in one unit, backed out, then a get committed.
  std::string body;
  EXPECT_EQ(get(hconn, q, &body), kOk);
  EXPECT_EQ(body, "2");
  EXPECT_EQ(put(hconn, q, "in unit"), kOk);
  EXPECT_EQ(settle(hconn, false), kOk);
  EXPECT_EQ(depth(hconn, q), 4);
  MQMD md;
  EXPECT_EQ(get(hconn, q, &body, MQGMO_SYNCPOINT, 0, 1000, &md), kOk);
  EXPECT_EQ(body, "2");
  EXPECT_EQ(md.BackoutCount, 1);
  EXPECT_EQ(settle(hconn, true), kOk);
  EXPECT_EQ(depth(hconn, q), 3);
  EXPECT_EQ(get(hconn, q, &body, MQGMO_NO_SYNCPOINT), kOk);
  EXPECT_EQ(body, longBody);

  // A queue deleted with its messages and defined again starts empty.
  ASSERT_TRUE(QueueManagerAdmin::open(manager_, &admin_, &error_)) << error_;
  MQCLOSE(hconn, &q, MQCO_NONE, &outcome.cc, &outcome.rc);
  EXPECT_TRUE(admin_->deleteQueue("Q1", true, &error_)) << error_;
  ASSERT_TRUE(admin_->defineQueue("Q1", 100, &error_)) << error_;
  EXPECT_EQ(depth(hconn, open(hconn)), 0);
}

// A file of the first build's layout that several connections open at
// once: its changes are writes, made in the manager's write turn. While
// another process holds the turn, every opening waits; once that process
// lets the turn go, or is killed, each opens the file, brought up to date
// once, with its messages.
TEST_F(MqiTest, OpeningsOfAnEarlierLayoutTakeTheWriteTurn) {
  MQHCONN hconn = connect();
  MQHOBJ q = open(hconn);
  for (const char* body : {"one", "two"}) ASSERT_EQ(put(hconn, q, body, MQPMO_NO_SYNCPOINT), kOk);
  Outcome outcome;
  MQDISC(&hconn, &outcome.cc, &outcome.rc);
  connections_.clear();
  admin_.reset();  // no connection crosses a fork
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the holder killed" : "the turn let go");
    ASSERT_NO_FATAL_FAILURE(giveFirstLayout(manager_));
    zqplatform::LockWait turn(QueueStore::kBusyTimeoutMs);
    zqtest::HoldingProcess holder([&] { return turn.openTurns(manager_) && turn.takeTurn(); },
                                  [&] {
                                    turn.releaseTurn();
                                    return true;
                                  });
    ASSERT_TRUE(holder.holds());
    constexpr int kOpenings = 4;
    std::vector<std::unique_ptr<QueueStore>> stores(kOpenings);
    std::vector<std::future<StoreResult>> openings;
    for (int i = 0; i < kOpenings; ++i) {
      openings.push_back(std::async(std::launch::async, [&, i] { return QueueStore::open(manager_, &stores[i]); }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (auto& opening : openings) EXPECT_EQ(opening.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    if (killed) {
      holder.kill();
    } else {
      EXPECT_TRUE(holder.letGo());
    }
    for (int i = 0; i < kOpenings; ++i) {
      ASSERT_EQ(openings[i].get(), StoreResult::kOk) << i;
      std::int64_t count = -1;
      EXPECT_EQ(stores[i]->depth("Q1", &count), StoreResult::kOk);
      EXPECT_EQ(count, 2) << i;
    }
  }
}

// The first column of the first row a query answers; "none" when there is
// none.
std::string firstValue(sqlite3* db, const char* sql) {
  sqlite3_stmt* query = nullptr;
  std::string answer = "none";
  if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW &&
      sqlite3_column_text(query, 0) != nullptr) {
    answer = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
  }
  sqlite3_finalize(query);
  return answer;
}

// The first column of the first row a query of the file answers, read
// through a connection of its own; "none" when there is none.
std::string firstValue(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string answer = "none";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) answer = firstValue(db, sql);
  sqlite3_close(db);
  return answer;
}

// Counts the content rows that no message holds, and those of them with any
// byte other than zero.
std::pair<int, int> unheldContents(sqlite3* db) {
  sqlite3_stmt* select = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db,
                               "SELECT count(*), count(CASE WHEN body <> zeroblob(length(body)) OR descriptor <>"
                               " zeroblob(length(descriptor)) THEN 1 END) FROM contents"
                               " WHERE slot NOT IN (SELECT content FROM messages WHERE content IS NOT NULL)",
                               -1, &select, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_step(select), SQLITE_ROW);
  std::pair<int, int> counts{sqlite3_column_int(select, 0), sqlite3_column_int(select, 1)};
  sqlite3_finalize(select);
  return counts;
}

TEST_F(MqiTest, ATakenMessageLeavesOnlyZerosBehindForTheNextPutToFill) {
  MQHCONN hconn = connect();
  MQHOBJ q = open(hconn);
  MQHOBJ other = open(hconn, freshQueue().c_str());
  const std::string waiting(5000, 'w');
  EXPECT_EQ(put(hconn, other, waiting, MQPMO_NO_SYNCPOINT), kOk);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(manager_.c_str(), &db), SQLITE_OK);
  const size_t inRow = QueueStore::kLongestBodyInRow;
  const size_t longest = QueueStore::kLongestSpareBody;
  // Each long body goes into the row the one before left: as long, shorter,
  // longer, the longest kept, and one too long to keep. Short bodies stay in
  // their message's row and leave the kept one alone.
  struct Case {
    std::string body;
    int unheldAfterPut;
    int unheldAfterGet;
  };
  const Case cases[] = {
      {std::string(10240, 'a'), 0, 1},
      {std::string(10240, 'b'), 0, 1},
      {std::string(inRow, 'c'), 1, 1},
      {std::string(5000, 'd'), 0, 1},
      {"", 1, 1},
      {std::string(longest, 'e'), 0, 1},
      {std::string(longest + 1, 'f'), 0, 0},
      {std::string(inRow + 1, 'g'), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.size());
    MQMD putMd;
    EXPECT_EQ(put(hconn, q, c.body, MQPMO_NO_SYNCPOINT, &putMd), kOk);
    EXPECT_EQ(unheldContents(db), std::make_pair(c.unheldAfterPut, 0));
    MQMD gotMd;
    std::string body;
    EXPECT_EQ(get(hconn, q, &body, MQGMO_NO_SYNCPOINT, 0, static_cast<MQLONG>(longest + 1), &gotMd), kOk);
    EXPECT_EQ(body, c.body);
    EXPECT_EQ(std::memcmp(gotMd.MsgId, putMd.MsgId, sizeof putMd.MsgId), 0);
    EXPECT_EQ(unheldContents(db), std::make_pair(c.unheldAfterGet, 0));
  }

  // Messages removed by the end of a unit leave their rows the same way.
  const std::string first(1000, '1'), second(2000, '2');
  EXPECT_EQ(put(hconn, q, first), kOk);
  EXPECT_EQ(unheldContents(db).first, 0);
  EXPECT_EQ(settle(hconn, false), kOk);
  EXPECT_EQ(unheldContents(db), std::make_pair(1, 0));
  EXPECT_EQ(put(hconn, q, first, MQPMO_NO_SYNCPOINT), kOk);
  EXPECT_EQ(put(hconn, q, second, MQPMO_NO_SYNCPOINT), kOk);
  std::string body;
  EXPECT_EQ(get(hconn, q, &body, MQGMO_SYNCPOINT, 0, 5000), kOk);
  EXPECT_EQ(body, first);
  EXPECT_EQ(get(hconn, q, &body, MQGMO_SYNCPOINT, 0, 5000), kOk);
  EXPECT_EQ(body, second);
  EXPECT_EQ(settle(hconn, true), kOk);
  EXPECT_EQ(unheldContents(db), std::make_pair(1, 0)) << "one row kept, the other removed";
  EXPECT_EQ(get(hconn, q, nullptr, MQGMO_NO_SYNCPOINT), failed(MQRC_NO_MSG_AVAILABLE));

  // A queue deleted takes its kept row along; the other queue's message stays.
  EXPECT_EQ(put(hconn, q, second, MQPMO_NO_SYNCPOINT), kOk);
  MQLONG cc, rc;
  MQCLOSE(hconn, &q, MQCO_NONE, &cc, &rc);
  EXPECT_TRUE(admin_->deleteQueue("Q1", true, &error_)) << error_;
  EXPECT_EQ(unheldContents(db).first, 0);
  EXPECT_EQ(get(hconn, other, &body, MQGMO_NO_SYNCPOINT, 0, 5000), kOk);
  EXPECT_EQ(body, waiting);
  sqlite3_close(db);
}

// Takes the manager's file back to the layout of the build before the
// order of waiting messages: one order of all of a queue's messages, held
// and put ones too, and a queue's spare content row kept for a body of up to
// 1 MB. No connection of the process may have it open.
void giveLayoutBeforeTheWaitingOrder(const std::string& manager) {
  // The trigger that keeps the spare row, as it was but for its limit.
  const std::string keeping =
      firstValue(manager,
                 "SELECT replace(replace(sql, 'messages_content_kept', 'messages_content_removed'),"
                 " '<= 16384;', '<= 1048576;') FROM sqlite_master"
                 " WHERE name = 'messages_content_kept'");
  ASSERT_NE(keeping.find("<= 1048576;"), std::string::npos) << keeping;
  const std::string before =
      "DROP INDEX messages_waiting; CREATE INDEX messages_order ON messages(queue, state, priority DESC, id);"
      "DROP TRIGGER messages_content_kept;" +
      keeping;
  runOnFile(manager, before.c_str());
}

// A file of the build before the order of waiting messages, with messages
// waiting, the unit of a process that ended (a get and a put) and a queue's
// zeroed spare row of more than 16 KB, is brought up to date when next
// opened: the order holds the waiting messages only, the spare row is gone,
// and the ended unit is backed out at the connect, its get going back to its
// place at the head. A body of 5,000 bytes taken then leaves its row, zeroed.
TEST_F(MqiTest, AFileOfTheLayoutBeforeTheWaitingOrderIsBroughtUpToDateWhenOpened) {
  const std::string longBody(5000, 'l');
  const std::vector<std::string> waiting = {"held", "1", longBody, std::string(20000, 't')};
  {
    MQHCONN first = connect();
    MQHOBJ q = open(first);
    for (const std::string& body : waiting) ASSERT_EQ(put(first, q, body, MQPMO_NO_SYNCPOINT), kOk);
  }
  disconnectAll();
  ASSERT_NO_FATAL_FAILURE(leaveTheUnitOfAnEndedProcess(manager_));
  ASSERT_NO_FATAL_FAILURE(giveLayoutBeforeTheWaitingOrder(manager_));
  // The last long message taken under that layout leaves its row zeroed.
  runOnFile(manager_, "DELETE FROM messages WHERE content = (SELECT max(content) FROM messages)");
  EXPECT_EQ(firstValue(manager_, "SELECT count(*) FROM contents"), "2");

  MQHCONN hconn = connect();
  MQHOBJ q = open(hconn);
  EXPECT_EQ(depth(hconn, q), 3);
  EXPECT_EQ(firstValue(manager_,
                       "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type IN ('index',"
                       " 'trigger') AND tbl_name IN ('messages', 'queues') AND sql IS NOT NULL ORDER BY name)"),
            "messages_added messages_content_kept messages_removed messages_unit messages_waiting queues_removed");
  EXPECT_EQ(firstValue(manager_, "SELECT count(*) FROM contents"), "1");
  EXPECT_EQ(firstValue(manager_, "SELECT count(spare_content) FROM queues"), "0");
  std::string body;
  MQMD md;
  for (const std::string& expected : {std::string("held"), std::string("1"), longBody}) {
    EXPECT_EQ(get(hconn, q, &body, MQGMO_SYNCPOINT, 0, 6000, &md), kOk);
    EXPECT_EQ(body, expected);
    EXPECT_EQ(md.BackoutCount, expected == "held" ? 1 : 0);
  }
  EXPECT_EQ(get(hconn, q, nullptr, MQGMO_NO_SYNCPOINT), failed(MQRC_NO_MSG_AVAILABLE));
  EXPECT_EQ(settle(hconn, true), kOk);
  EXPECT_EQ(depth(hconn, q), 0);
  EXPECT_EQ(firstValue(manager_, "SELECT count(*) || ' ' || count(CASE WHEN body = zeroblob(5000) THEN 1 END)"
                                 " FROM contents"),
            "1 1");
}

TEST_F(MqiTest, AdminKeepsQueuesConsistent) {
  EXPECT_FALSE(admin_->defineQueue("Q1", 5, &error_));
  EXPECT_FALSE(admin_->defineQueue("bad name", 5, &error_));
  EXPECT_FALSE(admin_->defineQueue(std::string(49, 'Q'), 5, &error_));
  EXPECT_FALSE(admin_->defineQueue("Q2", -1, &error_));
  EXPECT_FALSE(QueueManagerAdmin::createManager(manager_, &error_)) << "an existing manager is kept";
  MQHCONN hconn = connect();
  EXPECT_EQ(put(hconn, open(hconn), "x", MQPMO_NO_SYNCPOINT), kOk);
  EXPECT_FALSE(admin_->deleteQueue("Q1", false, &error_)) << "a queue with messages needs purge";
  EXPECT_TRUE(admin_->deleteQueue("Q1", true, &error_)) << error_;
  EXPECT_FALSE(admin_->deleteQueue("Q1", true, &error_));
}

// The manager on a full disk, with no connection left open before it
// filled: a connect, an open and an inquiry need no room; a put, and a
// connect that would need room, are refused with the reason that says the
// manager lacks a resource, not one of a name; once there is room again the
// same file takes puts and gives every message.
class MqiFullDiskTest : public MqiTest {
 protected:
  zqtest::FullDisk disk_;  // made before the fixture opens the manager
};

TEST_F(MqiFullDiskTest, ConnectsAndReadsAndNamesTheLackOfRoomUntilThereIsRoom) {
  if (!disk_.ok()) GTEST_SKIP() << "the full-disk layer could not be put under the manager's file";
  MQHCONN producer = connect();
  MQHOBJ out = open(producer);
  for (const char* body : {"one", "two"}) EXPECT_EQ(put(producer, out, body), kOk);
  EXPECT_EQ(settle(producer, true), kOk);
  Outcome outcome;
  MQDISC(&producer, &outcome.cc, &outcome.rc);
  ASSERT_EQ(outcome, kOk);
  connections_.clear();
  admin_.reset();

  disk_.fill();
  MQHCONN hconn = connect();
  MQHOBJ queue = open(hconn);
  EXPECT_EQ(depth(hconn, queue), 2);
  for (MQLONG options : {MQPMO_SYNCPOINT, MQPMO_NO_SYNCPOINT}) {
    EXPECT_EQ(put(hconn, queue, "three", options), failed(MQRC_RESOURCE_PROBLEM)) << options;
  }
  EXPECT_STREQ(MQReasonName(MQRC_RESOURCE_PROBLEM), "MQRC_RESOURCE_PROBLEM");
  EXPECT_GT(disk_.refusals(), 0);
  // Without the log's shared index (a file an earlier build removed when its
  // last connection closed) a connect needs room: it is refused for that.
  MQDISC(&hconn, &outcome.cc, &outcome.rc);
  ASSERT_EQ(outcome, kOk);
  connections_.clear();
  ASSERT_TRUE(std::filesystem::remove(manager_ + "-shm"));
  EXPECT_EQ(connect(&hconn, manager_), failed(MQRC_RESOURCE_PROBLEM));

  disk_.clear();
  hconn = connect();
  queue = open(hconn);
  EXPECT_EQ(put(hconn, queue, "three"), kOk);
  EXPECT_EQ(settle(hconn, true), kOk);
  std::string body;
  for (const char* expected : {"one", "two", "three"}) {
    EXPECT_EQ(get(hconn, queue, &body), kOk);
    EXPECT_EQ(body, expected);
  }
  EXPECT_EQ(settle(hconn, true), kOk);
  EXPECT_EQ(depth(hconn, queue), 0);
}

// Below the manager's disk reserve a put is refused for lack of room while a
// get and its commit go through, which is what the reserve is kept for;
// once the free space is back above it (or the reserve is lowered) puts go
// through again. The reserve is the manager's own setting.
TEST_F(MqiFullDiskTest, KeepsTheReserveForGetsAndPutsAgainOnceThereIsRoom) {
  if (!disk_.ok()) GTEST_SKIP() << "the full-disk layer could not be put under the manager's file";
  const std::int64_t reserve = QueueStore::kDefaultDiskReserve;
  EXPECT_EQ(zqmqadmin("disk-reserve " + manager_), std::to_string(reserve) + "\n");
  EXPECT_EQ(zqmqadmin("set-disk-reserve " + manager_ + " -1 2>/dev/null").rfind("failed", 0), 0u);
  EXPECT_FALSE(admin_->setDiskReserve(-1, &error_));
  MQHCONN hconn = connect();
  MQHOBJ queue = open(hconn);
  for (const char* body : {"one", "two"}) EXPECT_EQ(put(hconn, queue, body), kOk);
  EXPECT_EQ(settle(hconn, true), kOk);

  disk_.reportFree(reserve - 1);
  for (MQLONG options : {MQPMO_SYNCPOINT, MQPMO_NO_SYNCPOINT}) {
    EXPECT_EQ(put(hconn, queue, "three", options), failed(MQRC_RESOURCE_PROBLEM)) << options;
  }
  std::string body;
  EXPECT_EQ(get(hconn, queue, &body), kOk);
  EXPECT_EQ(body, "one");
  EXPECT_EQ(settle(hconn, true), kOk);
  // A put leaves the reserve free after what it writes.
  EXPECT_EQ(zqmqadmin("set-disk-reserve " + manager_ + " " + std::to_string(reserve - (1 << 20))), "");
  EXPECT_EQ(put(hconn, queue, "three"), kOk);
  ASSERT_TRUE(admin_->setDiskReserve(reserve, &error_)) << error_;
  EXPECT_EQ(put(hconn, queue, "four"), failed(MQRC_RESOURCE_PROBLEM));

  disk_.reportFree(reserve + (1 << 20));
  EXPECT_EQ(put(hconn, queue, "four"), kOk);
  EXPECT_EQ(settle(hconn, true), kOk);
  for (const char* expected : {"two", "three", "four"}) {
    EXPECT_EQ(get(hconn, queue, &body), kOk);
    EXPECT_EQ(body, expected);
  }
  EXPECT_EQ(settle(hconn, true), kOk);
}

// On a real disk of 48 MB, room that messages took comes back once they
// are gone: got and committed, backed out, or a message larger than the
// disk refused. Until then a put is refused for lack of room; afterwards a
// put is taken with no administrator at work, as the free pages inside the
// manager's file count for the reserve and the log is cut back.
TEST_F(MqiTest, TakesPutsAgainOnceTheRoomMessagesTookIsFreed) {
  enum class Freed { kGot, kBackedOut, kRefused };
  struct Case {
    const char* name;
    Freed freed;
  };
  const Case cases[] = {{"got and committed", Freed::kGot},
                        {"backed out", Freed::kBackedOut},
                        {"one message larger than the disk", Freed::kRefused}};
  for (const Case& c : cases) {
    zqtest::SmallDiskRun run = zqtest::runOnSmallDisk(48 << 20, [&](const std::string& folder) {
      const std::string manager = folder + "/qm.qm";
      std::unique_ptr<QueueManagerAdmin> admin;
      ASSERT_TRUE(QueueManagerAdmin::createManager(manager, &error_)) << error_;
      ASSERT_TRUE(QueueManagerAdmin::open(manager, &admin, &error_)) << error_;
      ASSERT_TRUE(admin->defineQueue("Q1", 1000, &error_)) << error_;
      MQHCONN hconn = MQHC_UNUSABLE_HCONN;
      ASSERT_EQ(connect(&hconn, manager), kOk);
      MQHOBJ queue = open(hconn);
      const MQLONG options = c.freed == Freed::kBackedOut ? MQPMO_SYNCPOINT : MQPMO_NO_SYNCPOINT;
      const std::string megabyte(1 << 20, 'm');
      const auto pause = zqplatform::RoomCheck::kInterval + std::chrono::milliseconds(20);
      int taken = 0;
      if (c.freed == Freed::kRefused) {
        EXPECT_EQ(put(hconn, queue, std::string(60 << 20, 'l'), options), failed(MQRC_RESOURCE_PROBLEM));
      } else {
        // The reserve reads the free space at most every kInterval and
        // counts every write since: a put refused in a burst is taken after
        // the next reading while there is room.
        auto putAfterReading = [&] {
          if (put(hconn, queue, megabyte, options) == kOk) return true;
          std::this_thread::sleep_for(pause);
          return put(hconn, queue, megabyte, options) == kOk;
        };
        while (taken < 100 && putAfterReading()) ++taken;
        // Each put counts twice until the next reading (its log, and the
        // copy of it into the file), and the log still to be copied counts.
        EXPECT_GT(taken, 25);
        EXPECT_EQ(put(hconn, queue, megabyte, options), failed(MQRC_RESOURCE_PROBLEM));
      }
      if (c.freed == Freed::kBackedOut) {
        EXPECT_EQ(settle(hconn, false), kOk);
      }
      std::string body;
      for (int i = 0; c.freed == Freed::kGot && i < taken; ++i) {
        ASSERT_EQ(get(hconn, queue, &body, MQGMO_NO_SYNCPOINT, 0, 1 << 20), kOk) << i;
      }
      EXPECT_EQ(depth(hconn, queue), 0);
      EXPECT_LE(std::filesystem::file_size(manager + "-wal"), zqplatform::kLogSizeLimit);
      std::this_thread::sleep_for(pause);
      EXPECT_EQ(put(hconn, queue, "small", MQPMO_NO_SYNCPOINT), kOk);
      EXPECT_EQ(get(hconn, queue, &body, MQGMO_NO_SYNCPOINT), kOk);
      EXPECT_EQ(body, "small");
    });
    if (run == zqtest::SmallDiskRun::kNotMounted) {
      GTEST_SKIP() << "no small file system can be mounted here";
    }
    EXPECT_EQ(run, zqtest::SmallDiskRun::kPassed) << c.name;
  }
}

// A manager of its own on a real disk of 48 MB (or diskBytes): the body
// runs in a child with the manager made and queues Q1 and Q2 defined; a
// test skips where no such disk can be mounted.
void onSmallDisk(const std::function<void(const std::string& folder, const std::string& manager)>& body,
                 long long diskBytes = 48 << 20) {
  zqtest::SmallDiskRun run = zqtest::runOnSmallDisk(diskBytes, [&](const std::string& folder) {
    const std::string manager = folder + "/qm.qm";
    std::string error;
    std::unique_ptr<QueueManagerAdmin> admin;
    ASSERT_TRUE(QueueManagerAdmin::createManager(manager, &error)) << error;
    ASSERT_TRUE(QueueManagerAdmin::open(manager, &admin, &error)) << error;
    for (const char* queue : {"Q1", "Q2"}) ASSERT_TRUE(admin->defineQueue(queue, 100000, &error)) << error;
    admin.reset();
    body(folder, manager);
  });
  if (run == zqtest::SmallDiskRun::kNotMounted) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(run, zqtest::SmallDiskRun::kPassed);
}

const auto kNextReading = zqplatform::RoomCheck::kInterval + std::chrono::milliseconds(20);

// Two messages got in a unit; then the disk is full to the last byte. The
// back-out succeeds (the unit is handed over: its messages go back to the
// queue once there is room), and a commit after it commits nothing of what
// was backed out. Where the unit cannot be handed over either (its lock's
// folder made read-only), the back-out fails and every later call in the
// unit answers the lack of room instead of going on in it; with room again
// the next call backs the unit out first. Either way a fresh drain finds
// every message that no successful commit took.
TEST_F(MqiTest, BacksOutOnAFullDiskAndNeverCommitsWhatItBackedOut) {
  struct Case {
    const char* name;
    bool lockFolderReadOnly;
  };
  for (const Case& c : {Case{"the unit handed over", false}, Case{"the unit's lock cannot be passed on", true}}) {
    SCOPED_TRACE(c.name);
    onSmallDisk([&](const std::string& folder, const std::string& manager) {
      MQHCONN consumer = MQHC_UNUSABLE_HCONN;
      MQHOBJ in = MQHO_UNUSABLE_HOBJ;
      ASSERT_NO_FATAL_FAILURE(getTwoOfThreeInAUnit(manager, &consumer, &in));
      std::string body;
      const std::string units = UnitLock::folderOf(manager);
      if (c.lockFolderReadOnly) {
        ASSERT_EQ(::mount(units.c_str(), units.c_str(), nullptr, MS_BIND, nullptr), 0);
        ASSERT_EQ(::mount(nullptr, units.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
      }
      const std::string filler = fillDiskWithTheLogCut(folder, manager);
      ASSERT_LT(zqplatform::freeBytesBeside(manager), 4096);
      if (c.lockFolderReadOnly) {
        // Each refusal leaves its line: the engine found the disk full.
        zqmq::setManagerLog(keepManagerLine);
        managerLines.clear();
        EXPECT_EQ(settle(consumer, false), failed(MQRC_RESOURCE_PROBLEM));
        EXPECT_EQ(get(consumer, in, &body), failed(MQRC_RESOURCE_PROBLEM));
        EXPECT_EQ(settle(consumer, true), failed(MQRC_RESOURCE_PROBLEM));
        zqmq::setManagerLog(nullptr);
        ASSERT_EQ(managerLines.size(), 3u);
        for (const std::string& line : managerLines)
          EXPECT_NE(line.find("answered MQRC_RESOURCE_PROBLEM (2102): the disk is full"), std::string::npos) << line;
      } else {
        EXPECT_EQ(settle(consumer, false), kOk);
        EXPECT_EQ(settle(consumer, true), kOk);
      }

      ASSERT_TRUE(std::filesystem::remove(filler));
      if (c.lockFolderReadOnly) {
        ASSERT_EQ(::umount(units.c_str()), 0);
      }
      EXPECT_EQ(settle(consumer, true), kOk);
      MQHCONN drain = MQHC_UNUSABLE_HCONN;
      ASSERT_EQ(connect(&drain, manager), kOk);
      MQHOBJ all = open(drain);
      for (const char* expected : {"one", "two", "three"}) {
        EXPECT_EQ(get(drain, all, &body, MQGMO_NO_SYNCPOINT), kOk);
        EXPECT_EQ(body, expected);
      }
      EXPECT_EQ(get(drain, all, &body, MQGMO_NO_SYNCPOINT), failed(MQRC_NO_MSG_AVAILABLE));
    });
  }
}

// 64 KB puts as fast as one connection makes them, outside units: every
// byte written since the last reading of the free space counts, so the
// burst stops with the reserve still free, and the queue then drains whole.
TEST_F(MqiTest, StopsABurstOfPutsAtTheReserveAndDrainsWhole) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "writes tens of megabytes: the plain build runs it";
  onSmallDisk([&](const std::string&, const std::string& manager) {
    MQHCONN hconn = MQHC_UNUSABLE_HCONN;
    ASSERT_EQ(connect(&hconn, manager), kOk);
    MQHOBJ queue = open(hconn);
    std::string body(64 << 10, 'b');
    int taken = 0;
    Outcome refused;
    for (; taken < 2000; ++taken) {
      body[0] = static_cast<char>(taken);
      refused = put(hconn, queue, body, MQPMO_NO_SYNCPOINT);
      if (refused != kOk) break;
    }
    EXPECT_EQ(refused, failed(MQRC_RESOURCE_PROBLEM));
    EXPECT_GT(taken, 50);
    EXPECT_GE(zqplatform::freeBytesBeside(manager), QueueStore::kDefaultDiskReserve);
    std::string got;
    for (int i = 0; i < taken; ++i) {
      ASSERT_EQ(get(hconn, queue, &got, MQGMO_NO_SYNCPOINT, 0, 1 << 16), kOk) << i;
      body[0] = static_cast<char>(i);
      ASSERT_EQ(got, body) << i;
    }
    EXPECT_EQ(get(hconn, queue, &got, MQGMO_NO_SYNCPOINT), failed(MQRC_NO_MSG_AVAILABLE));
    std::this_thread::sleep_for(kNextReading);
    EXPECT_EQ(put(hconn, queue, body, MQPMO_NO_SYNCPOINT), kOk);
  });
}

// A manager whose file states a reserve of 0 (earlier builds took it), on a
// real disk of 48 MB: the reserve kept is the least, shown so, and 1 MB
// puts stop there with room to spare. Then a get commits, and once the
// queue is drained the next setting of the reserve commits, and so does a
// put.
TEST_F(MqiTest, AReserveOfZeroStoredIsKeptAsTheLeast) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "writes tens of megabytes: the plain build runs it";
  onSmallDisk([&](const std::string&, const std::string& manager) {
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(manager.c_str(), &file), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(file, "UPDATE manager SET disk_reserve = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(file);
    EXPECT_EQ(zqmqadmin("disk-reserve " + manager), std::to_string(zqplatform::StoreRoom::kLeastReserve) + "\n");
    MQHCONN hconn = MQHC_UNUSABLE_HCONN;
    ASSERT_EQ(connect(&hconn, manager), kOk);
    MQHOBJ queue = open(hconn);
    const std::string megabyte(1 << 20, 'm');
    // A put refused in a burst is tried again after the next reading.
    auto putAfterReading = [&] {
      if (put(hconn, queue, megabyte, MQPMO_NO_SYNCPOINT) == kOk) return true;
      std::this_thread::sleep_for(kNextReading);
      return put(hconn, queue, megabyte, MQPMO_NO_SYNCPOINT) == kOk;
    };
    int taken = 0;
    while (taken < 60 && putAfterReading()) ++taken;
    EXPECT_GT(taken, 20);
    EXPECT_EQ(put(hconn, queue, megabyte, MQPMO_NO_SYNCPOINT), failed(MQRC_RESOURCE_PROBLEM));
    EXPECT_GE(zqplatform::freeBytesBeside(manager), zqplatform::StoreRoom::kLeastReserve);
    std::string body;
    for (int i = 0; i < taken; ++i) ASSERT_EQ(get(hconn, queue, &body, MQGMO_NO_SYNCPOINT, 0, 1 << 20), kOk) << i;
    std::string error;
    std::unique_ptr<QueueManagerAdmin> admin;
    ASSERT_TRUE(QueueManagerAdmin::open(manager, &admin, &error)) << error;
    EXPECT_TRUE(admin->setDiskReserve(zqplatform::StoreRoom::kLeastReserve, &error)) << error;
    EXPECT_FALSE(admin->setDiskReserve(0, &error));
    EXPECT_EQ(put(hconn, queue, "small", MQPMO_NO_SYNCPOINT), kOk);
  });
}

// Leaves `bytes` free beside the manager with another program's file in
// folder, whose path it answers (empty when it could not be made), and
// waits for the next reading of the free space.
std::string fillLeaving(const std::string& folder, const std::string& manager, std::int64_t bytes) {
  const std::string filler = folder + "/filler";
  const std::int64_t take = zqplatform::freeBytesBeside(manager) - bytes;
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::string();
  const bool taken = ::posix_fallocate(fd, 0, take) == 0;
  ::close(fd);
  std::this_thread::sleep_for(kNextReading);
  return taken ? filler : std::string();
}

// Another program's file fills a disk of 48 MB below the manager's
// reserve. Every admin command that adds to the file is then refused with
// the reserve's reason and changes nothing (making another manager there
// too, which leaves no file); those that remove (a queue's delete, a head's
// delete) run, and so do gets. Once the file is gone, each command and a
// put go through again.
TEST_F(MqiTest, HoldsEveryAdminCommandThatAddsToTheReserve) {
  onSmallDisk([&](const std::string& folder, const std::string& manager) {
    MQHCONN hconn = MQHC_UNUSABLE_HCONN;
    ASSERT_EQ(connect(&hconn, manager), kOk);
    MQHOBJ queue = open(hconn);
    const std::string body(3000, 'b');
    constexpr int kTaken = 3;
    for (int i = 0; i < kTaken; ++i) ASSERT_EQ(put(hconn, queue, body, MQPMO_NO_SYNCPOINT), kOk);
    const std::string filler = fillLeaving(folder, manager, QueueStore::kDefaultDiskReserve / 2),
                      another = folder + "/another.qm";
    ASSERT_FALSE(filler.empty());
    std::unique_ptr<QueueManagerAdmin> admin;
    std::string error;
    ASSERT_TRUE(QueueManagerAdmin::open(manager, &admin, &error)) << error;
    struct Command {
      const char* name;
      std::function<bool(std::string*)> run;
    };
    const Command adding[] = {
        {"define", [&](std::string* e) { return admin->defineQueue("Q3", 10, e); }},
        {"set-max-msg-length", [&](std::string* e) { return admin->setMaxMessageLength(1 << 20, e); }},
        {"set-disk-reserve", [&](std::string* e) { return admin->setDiskReserve(1 << 20, e); }},
        {"refuse", [&](std::string* e) { return admin->setOptionRefused("Q1", MQOO_INQUIRE, true, e); }},
        {"start", [&](std::string* e) { return admin->setAvailable(true, e); }},
        // What the admin program says.
        {"create",
         [&](std::string* e) {
           *e = zqmqadmin("create " + another + " 2>&1");
           return e->find("made queue manager") != std::string::npos;
         }},
    };
    for (const Command& command : adding) {
      std::string refusal;
      EXPECT_FALSE(command.run(&refusal)) << command.name;
      EXPECT_NE(refusal.find("the disk is full: free space below the disk reserve 8388608"), std::string::npos)
          << command.name << ": " << refusal;
    }
    for (const char* suffix : {"", "-wal", "-shm", "-lock"})
      EXPECT_FALSE(std::filesystem::exists(another + suffix)) << "a refused create left " << another << suffix;
    std::int64_t length = 0;
    ASSERT_TRUE(admin->maxMessageLength(&length, &error)) << error;
    EXPECT_EQ(length, QueueStore::kDefaultMaxMessageLength);
    EXPECT_FALSE(admin->deleteQueue("Q3", false, &error)) << "never defined";
    EXPECT_TRUE(admin->deleteQueue("Q2", false, &error)) << error;
    QueueManagerAdmin::Head head;
    EXPECT_TRUE(admin->head("Q1", QueueManagerAdmin::HeadAction::kDelete, "", &head, &error)) << error;
    EXPECT_EQ(put(hconn, queue, body, MQPMO_NO_SYNCPOINT), failed(MQRC_RESOURCE_PROBLEM));
    std::string got;
    for (int i = 1; i < kTaken; ++i) ASSERT_EQ(get(hconn, queue, &got, MQGMO_NO_SYNCPOINT, 0, 1 << 16), kOk) << i;
    EXPECT_EQ(get(hconn, queue, &got, MQGMO_NO_SYNCPOINT), failed(MQRC_NO_MSG_AVAILABLE));
    ASSERT_EQ(::unlink(filler.c_str()), 0);
    std::this_thread::sleep_for(kNextReading);
    for (const Command& command : adding) EXPECT_TRUE(command.run(&error)) << command.name << ": " << error;
    EXPECT_EQ(put(hconn, queue, body, MQPMO_NO_SYNCPOINT), kOk);
    std::unique_ptr<QueueManagerAdmin> made;
    EXPECT_TRUE(QueueManagerAdmin::open(another, &made, &error)) << error;
  });
}

// The bytes of a file; empty when it cannot be read.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of the first build's layout on a disk of 48 MB that another
// program's file has filled: bringing it up to date adds to it, and each
// change is held to the reserve, before it begins and as it writes. Opening
// it is refused, by a connect (2102, its line in the manager's log) and by
// the admin program alike, with the reserve's reason; a change refused
// before it began leaves the file byte for byte as it was, one refused as
// it wrote leaves it whole. Once there is room the same file opens, up to
// date, with its messages.
TEST_F(MqiTest, AFileOfAnEarlierLayoutOnAFullDiskIsLeftWholeUntilThereIsRoom) {
  struct Case {
    const char* name;
    int megabytes;              // messages of 1 MB each besides two short ones
    std::int64_t leftFree;      // by the other program's file
    bool refusedBeforeWriting;  // the file then stays byte for byte as it was
    // What the file holds then of what later layouts made: the index the
    // second change makes, the table of long contents the third.
    const char* laterObjects;
  };
  const Case cases[] = {
      {"below the reserve", 0, QueueStore::kDefaultDiskReserve / 2, true, "none"},
      // The third change moves the long messages to rows of their own,
      // writing megabytes; the two before it commit.
      {"the reserve reached within a change", 6, QueueStore::kDefaultDiskReserve + (2 << 20), false, "messages_unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    onSmallDisk([&](const std::string& folder, const std::string& manager) {
      std::vector<std::string> bodies = {"one", std::string(1000, 'l')};
      for (int i = 0; i < c.megabytes; ++i) bodies.emplace_back(1 << 20, static_cast<char>('a' + i));
      MQHCONN hconn = MQHC_UNUSABLE_HCONN;
      ASSERT_EQ(connect(&hconn, manager), kOk);
      MQHOBJ queue = open(hconn);
      for (const std::string& body : bodies) ASSERT_EQ(put(hconn, queue, body, MQPMO_NO_SYNCPOINT), kOk);
      Outcome outcome;
      MQDISC(&hconn, &outcome.cc, &outcome.rc);
      connections_.clear();
      ASSERT_NO_FATAL_FAILURE(giveFirstLayout(manager));
      const std::string before = fileBytes(manager);
      const std::string filler = fillLeaving(folder, manager, c.leftFree);
      ASSERT_FALSE(filler.empty());

      const std::string reason = manager +
                                 ": made by an earlier build, and cannot be brought up to date: the disk is full:"
                                 " free space below the disk reserve 8388608";
      zqmq::setManagerLog(keepManagerLine);
      managerLines.clear();
      EXPECT_EQ(connect(&hconn, manager), failed(MQRC_RESOURCE_PROBLEM));
      zqmq::setManagerLog(nullptr);
      ASSERT_EQ(managerLines.size(), 1u);
      EXPECT_EQ(managerLines[0].rfind("queue manager " + manager + ": " + reason, 0), 0u) << managerLines[0];
      std::unique_ptr<QueueManagerAdmin> admin;
      std::string error;
      EXPECT_FALSE(QueueManagerAdmin::open(manager, &admin, &error));
      EXPECT_EQ(error.rfind(reason, 0), 0u) << error;
      EXPECT_EQ(firstValue(manager, "PRAGMA integrity_check"), "ok");
      EXPECT_EQ(
          firstValue(manager,
                     "SELECT group_concat(name, ' ') FROM sqlite_master WHERE name IN ('messages_unit', 'contents')"),
          c.laterObjects);
      if (c.refusedBeforeWriting) {
        EXPECT_TRUE(fileBytes(manager) == before) << "the refused opening changed the file";
      }

      ASSERT_EQ(::unlink(filler.c_str()), 0);
      std::this_thread::sleep_for(kNextReading);
      ASSERT_EQ(connect(&hconn, manager), kOk);
      queue = open(hconn);
      EXPECT_EQ(depth(hconn, queue), static_cast<MQLONG>(bodies.size()));
      std::string got;
      for (const std::string& body : bodies) {
        EXPECT_EQ(get(hconn, queue, &got, MQGMO_NO_SYNCPOINT, 0, 1 << 20), kOk);
        EXPECT_TRUE(got == body) << got.size() << " bytes got, " << body.size() << " put";
      }
      EXPECT_TRUE(QueueManagerAdmin::open(manager, &admin, &error)) << error;
    });
  }
}

// A reader keeps one state of the file while a producer and a consumer
// pass messages: the log cannot be cut back and grows with every commit.
// The producer is refused: on a disk of 48 MB at the reserve, the log and
// the copy a checkpoint will make of it counted; on a larger one once the
// log is past StoreRoom::kHeldLogLimit and the reader has kept it for
// StoreRoom::kHeldLogWait. Gets still drain another queue whole; once the
// reader has gone puts are taken again and the log is cut back. A put that
// meets the held log waits for the reader: it goes on once the reader ends.
TEST_F(MqiTest, HoldsTrafficToTheReserveWhileAReaderKeepsTheLog) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "writes tens of megabytes: the plain build runs it";
  struct Case {
    const char* name;
    long long diskBytes;
    std::uintmax_t mostLog;
    bool logHeld;
  };
  const Case cases[] = {{"48 MB: the reserve", 48 << 20, 24 << 20, false},
                        {"128 MB: the log held", 128 << 20, zqplatform::StoreRoom::kHeldLogLimit + (1 << 20), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    onSmallDisk(
        [&](const std::string&, const std::string& manager) {
          MQHCONN producer = MQHC_UNUSABLE_HCONN, consumer = MQHC_UNUSABLE_HCONN;
          ASSERT_EQ(connect(&producer, manager), kOk);
          ASSERT_EQ(connect(&consumer, manager), kOk);
          MQHOBJ out = open(producer), in = open(consumer);
          MQHOBJ waitingOut = open(producer, "Q2"), waitingIn = open(consumer, "Q2");
          for (const char* body : {"w1", "w2", "w3"}) {
            ASSERT_EQ(put(producer, waitingOut, body, MQPMO_NO_SYNCPOINT), kOk);
          }
          sqlite3* reader = nullptr;
          ASSERT_EQ(sqlite3_open_v2(manager.c_str(), &reader, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
          ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM messages", nullptr, nullptr, nullptr), SQLITE_OK);

          const std::string body(16 << 10, 't');
          std::string got;
          Outcome refused;
          for (int rounds = 0; rounds < 20000; ++rounds) {
            refused = put(producer, out, body, MQPMO_NO_SYNCPOINT);
            if (refused != kOk) break;
            ASSERT_EQ(get(consumer, in, &got, MQGMO_NO_SYNCPOINT, 0, 1 << 16), kOk);
          }
          EXPECT_EQ(refused, failed(MQRC_RESOURCE_PROBLEM));
          const std::uintmax_t log = std::filesystem::file_size(manager + "-wal");
          EXPECT_GT(log, std::uintmax_t{8} << 20) << "the reader kept the log";
          EXPECT_LE(log, c.mostLog);
          EXPECT_GE(zqplatform::freeBytesBeside(manager), QueueStore::kDefaultDiskReserve);
          for (const char* expected : {"w1", "w2", "w3"}) {
            EXPECT_EQ(get(consumer, waitingIn, &got, MQGMO_SYNCPOINT), kOk);
            EXPECT_EQ(got, expected);
          }
          EXPECT_EQ(settle(consumer, true), kOk);

          if (c.logHeld) {
            std::atomic<bool> ended{false};
            std::thread ending([&] {
              std::this_thread::sleep_for(zqplatform::StoreRoom::kHeldLogWait / 5);
              EXPECT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
              ended = true;
            });
            EXPECT_EQ(put(producer, out, body, MQPMO_NO_SYNCPOINT), kOk);
            EXPECT_TRUE(ended) << "the put went on before the reader ended";
            ending.join();
          } else {
            ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            // The first transaction to end after the reader cuts the log back.
            EXPECT_EQ(get(consumer, in, &got, MQGMO_NO_SYNCPOINT), failed(MQRC_NO_MSG_AVAILABLE));
            std::this_thread::sleep_for(kNextReading);
            EXPECT_EQ(put(producer, out, body, MQPMO_NO_SYNCPOINT), kOk);
          }
          sqlite3_close(reader);
          EXPECT_LE(std::filesystem::file_size(manager + "-wal"), std::uintmax_t{zqplatform::kLogSizeLimit});
          EXPECT_EQ(get(consumer, in, &got, MQGMO_NO_SYNCPOINT, 0, 1 << 16), kOk);
          EXPECT_EQ(got, body);
        },
        c.diskBytes);
  }
}

// The smallest case of a consumer beside a log a reader keeps long: a plain
// engine reader in another process holds the state from before one put of
// 70 MB, which leaves the log past StoreRoom::kCopiedLogLimit. One, then
// three, producers keep putting units of one message, going on after each
// refusal; every put is refused with the reader's hold as its cause (no full
// disk), and meanwhile the consumer gets every message that was waiting,
// none refused: the producers wait for the log out of the manager's write
// turn. Once the reader lets go, a put goes through and the log is cut back.
TEST_F(MqiTest, AConsumerDrainsWhileProducersWaitForALogAReaderKeeps) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "writes 70 MB a row: the plain build runs it";
  constexpr int kWaiting = 60;
  const std::vector<int> producerCounts = {1, 3};
  {
    MQHCONN filler = connect();
    for (int producers : producerCounts) {
      const std::string waiting = "W" + std::to_string(producers);
      ASSERT_TRUE(admin_->defineQueue(waiting, kWaiting, &error_)) << error_;
      for (const char* other : {"P", "L"}) {
        ASSERT_TRUE(admin_->defineQueue(other + std::to_string(producers), 1000, &error_)) << error_;
      }
      MQHOBJ out = open(filler, waiting.c_str());
      for (int i = 0; i < kWaiting; ++i) ASSERT_EQ(put(filler, out, "m" + std::to_string(i), MQPMO_NO_SYNCPOINT), kOk);
    }
  }
  disconnectAll();
  const std::string large(70 << 20, 'L');
  zqmq::setManagerLog(keepManagerLine);
  for (int producers : producerCounts) {
    SCOPED_TRACE(std::to_string(producers) + " producers");
    const std::string row = std::to_string(producers);
    sqlite3* db = nullptr;
    zqtest::HoldingProcess reader(
        [&] {
          return sqlite3_open_v2(manager_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                 sqlite3_exec(db, "BEGIN; SELECT count(*) FROM messages", nullptr, nullptr, nullptr) == SQLITE_OK;
        },
        [&] { return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK; });
    ASSERT_TRUE(reader.holds());
    MQHCONN consumer = connect();
    MQHOBJ in = open(consumer, ("W" + row).c_str());
    ASSERT_EQ(put(consumer, open(consumer, ("L" + row).c_str()), large, MQPMO_NO_SYNCPOINT), kOk);
    ASSERT_GT(std::filesystem::file_size(manager_ + "-wal"),
              static_cast<std::uintmax_t>(zqplatform::StoreRoom::kCopiedLogLimit));
    {
      std::lock_guard<std::mutex> guard(managerLinesGuard);
      managerLines.clear();
    }

    std::vector<MQHCONN> producing(producers);
    std::vector<MQHOBJ> outs(producers);
    for (int p = 0; p < producers; ++p) {
      producing[p] = connect();
      outs[p] = open(producing[p], ("P" + row).c_str());
    }
    std::vector<int> taken(producers, 0), refused(producers, 0);
    std::atomic<int> refusedOnce{0};
    std::atomic<bool> drained{false};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
      threads.emplace_back([&, p] {
        do {
          const Outcome outcome = put(producing[p], outs[p], "unit", MQPMO_SYNCPOINT);
          const bool went = outcome == kOk;
          EXPECT_TRUE(went || outcome == failed(MQRC_RESOURCE_PROBLEM)) << outcome;
          EXPECT_EQ(settle(producing[p], went), kOk);
          if (went) {
            ++taken[p];
          } else if (refused[p]++ == 0) {
            ++refusedOnce;
          }
        } while (!drained);
      });
    }
    // Every producer is waiting for the log, or about to, while the
    // consumer gets.
    while (refusedOnce < producers) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string body;
    for (int i = 0; i < kWaiting; ++i) {
      ASSERT_EQ(get(consumer, in, &body, MQGMO_SYNCPOINT), kOk) << i;
      EXPECT_EQ(body, "m" + std::to_string(i));
      ASSERT_EQ(settle(consumer, true), kOk) << i;
    }
    drained = true;
    for (std::thread& thread : threads) thread.join();

    int refusals = 0;
    for (int p = 0; p < producers; ++p) {
      EXPECT_EQ(taken[p], 0) << p;
      refusals += refused[p];
    }
    {
      std::lock_guard<std::mutex> guard(managerLinesGuard);
      EXPECT_EQ(static_cast<int>(managerLines.size()), refusals);
      for (const std::string& line : managerLines) {
        EXPECT_EQ(line.rfind("queue manager " + manager_ +
                                 ": MQPUT answered MQRC_RESOURCE_PROBLEM (2102): the write-ahead log is past 33554432"
                                 " bytes while another connection reads an older state",
                             0),
                  0u)
            << line;
      }
    }
    ASSERT_TRUE(reader.letGo());
    EXPECT_EQ(put(producing[0], outs[0], "after", MQPMO_NO_SYNCPOINT), kOk);
    EXPECT_LE(std::filesystem::file_size(manager_ + "-wal"), static_cast<std::uintmax_t>(zqplatform::kLogSizeLimit));
    disconnectAll();
  }
  zqmq::setManagerLog(nullptr);
}

// A deep queue on a disk of 48 MB with the least reserve, taken by another
// program's file to 6 MB free. With a reader holding one state of the file
// from before a few large puts (whose pages lie past the file's end: the
// log's copy must add them), two consumers get in units, one committing
// each, the other backing out every other get, until a get or a commit is
// refused: each such write that would leave less free than the log's copy
// needs is refused, naming the reader's hold and the room (its one line),
// and a put is refused too. Once the reader ends, the next get goes
// through at once, the units left open commit, every message not
// acknowledged before is delivered once, a put commits and the log is cut
// back, the other program's file still there. With no reader, the
// consumers drain the whole queue on the same disk, none refused.
TEST_F(MqiTest, KeepsTheRoomToCutTheLogWhileGetsGoOnBesideAReader) {
  constexpr int kDeep = 1500;
  constexpr int kConsumers = 2;
  auto body = [](int i) {
    std::string text = "m" + std::to_string(i);
    text.resize(120, '.');
    return text;
  };
  zqmq::setManagerLog(keepManagerLine);
  for (const bool readerHolds : {true, false}) {
    SCOPED_TRACE(readerHolds ? "a reader holding" : "no reader");
    onSmallDisk([&](const std::string& folder, const std::string& manager) {
      {
        std::unique_ptr<QueueManagerAdmin> admin;
        std::string error;
        ASSERT_TRUE(QueueManagerAdmin::open(manager, &admin, &error)) << error;
        ASSERT_TRUE(admin->setDiskReserve(zqplatform::StoreRoom::kLeastReserve, &error)) << error;
      }
      MQHCONN producer = MQHC_UNUSABLE_HCONN;
      ASSERT_EQ(connect(&producer, manager), kOk);
      MQHOBJ out = open(producer), large = open(producer, "Q2");
      for (int i = 0; i < kDeep; ++i) {
        ASSERT_EQ(put(producer, out, body(i)), kOk);
        if (i % 500 == 499) {
          ASSERT_EQ(settle(producer, true), kOk);
        }
      }
      sqlite3* reader = nullptr;
      if (readerHolds) {
        ASSERT_EQ(sqlite3_open_v2(manager.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM messages", nullptr, nullptr, nullptr), SQLITE_OK);
      }
      const std::string largeBody(256 << 10, 'L');
      for (int i = 0; i < 4; ++i) ASSERT_EQ(put(producer, large, largeBody, MQPMO_NO_SYNCPOINT), kOk);
      const std::string filler = zqtest::fillDiskLeaving(folder, 6 << 20);
      ASSERT_FALSE(filler.empty());
      // The reserve reads the free space anew after its interval.
      std::this_thread::sleep_for(kNextReading);
      {
        std::lock_guard<std::mutex> guard(managerLinesGuard);
        managerLines.clear();
      }

      std::vector<MQHCONN> consumers(kConsumers);
      std::vector<MQHOBJ> ins(kConsumers);
      for (int c = 0; c < kConsumers; ++c) {
        ASSERT_EQ(connect(&consumers[c], manager), kOk);
        ins[c] = open(consumers[c]);
      }
      std::mutex acknowledgedGuard;
      std::multiset<std::string> acknowledged;
      std::vector<Outcome> ended(kConsumers);
      std::vector<std::string> leftInUnit(kConsumers);
      std::vector<std::thread> threads;
      for (int c = 0; c < kConsumers; ++c) {
        threads.emplace_back([&, c] {
          for (int n = 0;; ++n) {
            std::string got;
            ended[c] = get(consumers[c], ins[c], &got, MQGMO_SYNCPOINT);
            if (ended[c] != kOk) return;
            const bool backOut = c == 1 && n % 2 == 1;
            const Outcome settled = settle(consumers[c], !backOut);
            if (settled != kOk) {
              ended[c] = settled;
              leftInUnit[c] = got;
              return;
            }
            if (!backOut) {
              std::lock_guard<std::mutex> guard(acknowledgedGuard);
              acknowledged.insert(got);
            }
          }
        });
      }
      for (std::thread& thread : threads) thread.join();

      std::string got;
      if (readerHolds) {
        for (int c = 0; c < kConsumers; ++c) EXPECT_EQ(ended[c], failed(MQRC_RESOURCE_PROBLEM)) << c;
        EXPECT_EQ(put(producer, out, "refused", MQPMO_NO_SYNCPOINT), failed(MQRC_RESOURCE_PROBLEM));
        {
          std::lock_guard<std::mutex> guard(managerLinesGuard);
          EXPECT_GE(managerLines.size(), std::size_t{kConsumers});
          for (const std::string& line : managerLines) {
            // The put's refusal may be the reserve's: the disk is near it.
            if (line.find("MQPUT") != std::string::npos) continue;
            EXPECT_NE(line.find("answered MQRC_RESOURCE_PROBLEM (2102): the write-ahead log cannot be cut back while"
                                " another connection reads an older state, and copying it into the file then needs"),
                      std::string::npos)
                << line;
            EXPECT_EQ(line.find("disk is full"), std::string::npos) << line;
          }
        }
        EXPECT_LT(acknowledged.size(), std::size_t{kDeep});
        ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(reader);
        // At once: the first write to begin cuts the log.
        for (int c = 0; c < kConsumers; ++c) {
          if (leftInUnit[c].empty()) continue;
          EXPECT_EQ(settle(consumers[c], true), kOk) << c;
          acknowledged.insert(leftInUnit[c]);
        }
        EXPECT_EQ(get(consumers[0], ins[0], &got, MQGMO_NO_SYNCPOINT, 0, 1000), kOk);
        acknowledged.insert(got);
      } else {
        for (int c = 0; c < kConsumers; ++c) EXPECT_EQ(ended[c], failed(MQRC_NO_MSG_AVAILABLE)) << c;
        std::lock_guard<std::mutex> guard(managerLinesGuard);
        EXPECT_TRUE(managerLines.empty()) << managerLines.front();
      }
      MQHCONN drain = MQHC_UNUSABLE_HCONN;
      ASSERT_EQ(connect(&drain, manager), kOk);
      MQHOBJ all = open(drain);
      while (get(drain, all, &got, MQGMO_NO_SYNCPOINT) == kOk) acknowledged.insert(got);
      std::multiset<std::string> every;
      for (int i = 0; i < kDeep; ++i) every.insert(body(i));
      EXPECT_TRUE(acknowledged == every) << acknowledged.size() << " delivered of " << kDeep;
      EXPECT_EQ(put(producer, out, "after", MQPMO_NO_SYNCPOINT), kOk);
      EXPECT_LE(std::filesystem::file_size(manager + "-wal"), std::uintmax_t{zqplatform::kLogSizeLimit});
      EXPECT_TRUE(std::filesystem::exists(filler));
    });
  }
  zqmq::setManagerLog(nullptr);
}

// By hand, for the log's bound under mixed traffic (the figures are
// printed): for ZQ_BOUND_SECONDS (60 unless set), 4 writer processes each
// put a unit of 10 messages of 1 MB and get one back, 2 producers put units
// of 3 short messages that a consumer gets in units, and a reader process
// takes short reads (up to 200 ms, with pauses of up to 200 ms) of the
// manager's file; the log file's length is sampled without pause.
TEST_F(MqiTest, DISABLED_KeepsTheLogWithinItsBoundUnderMixedTraffic) {
  ASSERT_TRUE(admin_->defineQueue("BIG", 100000, &error_)) << error_;
  ASSERT_TRUE(admin_->defineQueue("ORDERS", 1000000, &error_)) << error_;
  admin_.reset();  // no connection crosses a fork
  const char* seconds = std::getenv("ZQ_BOUND_SECONDS");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 60);
  auto running = [&] { return std::chrono::steady_clock::now() < end; };
  std::vector<pid_t> children;
  auto inChild = [&](const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      body();
      ::_exit(0);
    }
    children.push_back(pid);
  };
  const std::string megabyte(1 << 20, 'B');
  for (int w = 0; w < 4; ++w) {
    inChild([&] {
      MQHCONN hconn = connect();
      MQHOBJ big = open(hconn, "BIG");
      std::string got;
      while (running()) {
        for (int i = 0; i < 10; ++i) put(hconn, big, megabyte);
        settle(hconn, true);
        get(hconn, big, &got, MQGMO_SYNCPOINT, 0, 2 << 20);
        settle(hconn, true);
      }
    });
  }
  for (int p = 0; p < 2; ++p) {
    inChild([&] {
      MQHCONN hconn = connect();
      MQHOBJ orders = open(hconn, "ORDERS");
      while (running()) {
        for (const char* body : {"one", "two", "three"}) put(hconn, orders, body);
        settle(hconn, true);
      }
    });
  }
  inChild([&] {
    MQHCONN hconn = connect();
    MQHOBJ orders = open(hconn, "ORDERS");
    std::string got;
    while (running()) {
      if (get(hconn, orders, &got, MQGMO_SYNCPOINT) != kOk) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      settle(hconn, true);
    }
  });
  inChild([&] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(manager_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::srand(static_cast<unsigned>(::getpid()));
    while (running()) {
      sqlite3_exec(db, "BEGIN; SELECT count(*) FROM messages", nullptr, nullptr, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(std::rand() % 200));
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(std::rand() % 200));
    }
    sqlite3_close(db);
  });
  std::uintmax_t longest = 0;
  long samples = 0, past = 0;
  std::error_code missing;
  while (running()) {
    const std::uintmax_t log = std::filesystem::file_size(manager_ + "-wal", missing);
    if (missing) continue;
    longest = std::max(longest, log);
    ++samples;
    if (log > (std::uintmax_t{74} << 20)) ++past;
  }
  for (pid_t child : children) ::waitpid(child, nullptr, 0);
  std::printf("the log at most %.1f MB; %ld of %ld samples past 74 MB\n", static_cast<double>(longest) / (1 << 20), past,
              samples);
  EXPECT_GT(samples, 0);
}

// What a get writes to the log while a plain engine reader holds an older
// state, so that nothing of it is cut back: 40 gets each way from a queue of
// 2,000 waiting messages of 120 bytes (its order some leaves deep), the
// log's growth divided by the gets, held to the pages each needs. Outside a
// unit: the message's row, its entry in the queue's order and the queue's
// depth. In a unit: the row, the order and the unit's entry; then the
// commit's row, unit's entry and depth, or the back-out's row, unit's entry
// and order. A long message (each put before its get) adds its content
// row: the longest a queue keeps (QueueStore::kLongestSpareBody) its zeros,
// a longer one its pages freed and not written. A leaf a get empties now and
// then frees its page, which writes the page above it, the file's header
// and its list of free pages too.
TEST_F(MqiTest, AGetWritesOnlyThePagesItChangesBesideAReader) {
  struct Way {
    const char* name;
    std::size_t putBytes;  // put before each get, or 0
    MQLONG options;
    bool commit;
    double mostPages;  // of 4,120 bytes of log each
  };
  // clang-format off
  const Way ways[] = {
      {.name = "outside a unit", .putBytes = 0, .options = MQGMO_NO_SYNCPOINT, .commit = false, .mostPages = 4.5},
      {.name = "in a unit committed", .putBytes = 0, .options = MQGMO_SYNCPOINT, .commit = true, .mostPages = 7.5},
      {.name = "in a unit backed out", .putBytes = 0, .options = MQGMO_SYNCPOINT, .commit = false, .mostPages = 7},
      {.name = "of 16 KB outside a unit", .putBytes = QueueStore::kLongestSpareBody, .options = MQGMO_NO_SYNCPOINT,
       .commit = false, .mostPages = 9},
      {.name = "of 64 KB outside a unit", .putBytes = 64 << 10, .options = MQGMO_NO_SYNCPOINT, .commit = false,
       .mostPages = 7},
  };
  // clang-format on
  constexpr int kGets = 40;
  ASSERT_TRUE(admin_->defineQueue("DEEP", 100000, &error_)) << error_;
  MQHCONN hconn = connect();
  MQHOBJ deep = open(hconn, "DEEP");
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(put(hconn, deep, std::string(120, 'm')), kOk);
    if (i % 500 == 499) {
      ASSERT_EQ(settle(hconn, true), kOk);
    }
  }
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(manager_.c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "PRAGMA wal_checkpoint(TRUNCATE); BEGIN; SELECT count(*) FROM messages", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  const double pageBytes = std::stod(firstValue(reader, "PRAGMA page_size")) + 24;
  const std::string logFile = manager_ + "-wal";
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    MQHOBJ hobj = way.putBytes == 0 ? deep : open(hconn);
    std::uintmax_t written = 0;
    for (int i = 0; i < kGets; ++i) {
      if (way.putBytes != 0) {
        ASSERT_EQ(put(hconn, hobj, std::string(way.putBytes, 'l'), MQPMO_NO_SYNCPOINT), kOk);
      }
      const std::uintmax_t before = std::filesystem::file_size(logFile);
      ASSERT_EQ(get(hconn, hobj, nullptr, way.options, 0, 64 << 10), kOk);
      if (way.options == MQGMO_SYNCPOINT) {
        ASSERT_EQ(settle(hconn, way.commit), kOk);
      }
      written += std::filesystem::file_size(logFile) - before;
    }
    const double pages = static_cast<double>(written) / kGets / pageBytes;
    std::printf("a get %s: %.2f pages of log\n", way.name, pages);
    EXPECT_LE(pages, way.mostPages);
  }
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
}

// A connect writes nothing it needs. On a disk full to the last byte, with
// the unit of a connection that backed out handed over and its back-out
// owed, another connection connects and reads; its puts are refused for
// lack of room. With a megabyte free (below the reserve) its gets go on and
// its puts are still refused. With room again the next connect backs the
// unit out, and its messages are got once.
TEST_F(MqiTest, ConnectsOnAFullDiskWhileAnotherConnectionsBackOutIsOwed) {
  onSmallDisk([&](const std::string& folder, const std::string& manager) {
    MQHCONN consumer = MQHC_UNUSABLE_HCONN;
    MQHOBJ in = MQHO_UNUSABLE_HOBJ;
    ASSERT_NO_FATAL_FAILURE(getTwoOfThreeInAUnit(manager, &consumer, &in));
    std::string body;
    const std::string slack = folder + "/slack";
    {
      std::ofstream megabyte(slack, std::ios::binary);
      megabyte << std::string(1 << 20, 's');
    }
    const std::string filler = fillDiskWithTheLogCut(folder, manager);
    ASSERT_LT(zqplatform::freeBytesBeside(manager), 4096);
    ASSERT_EQ(settle(consumer, false), kOk);

    MQHCONN other = MQHC_UNUSABLE_HCONN;
    ASSERT_EQ(connect(&other, manager), kOk);
    MQHOBJ queue = open(other);
    EXPECT_EQ(depth(other, queue), 3);
    EXPECT_EQ(put(other, queue, "four", MQPMO_NO_SYNCPOINT), failed(MQRC_RESOURCE_PROBLEM));
    ASSERT_TRUE(std::filesystem::remove(slack));
    std::this_thread::sleep_for(kNextReading);
    EXPECT_EQ(put(other, queue, "four", MQPMO_NO_SYNCPOINT), failed(MQRC_RESOURCE_PROBLEM));
    EXPECT_EQ(get(other, queue, &body, MQGMO_NO_SYNCPOINT), kOk);
    EXPECT_EQ(body, "three");

    ASSERT_TRUE(std::filesystem::remove(filler));
    MQHCONN drain = MQHC_UNUSABLE_HCONN;
    ASSERT_EQ(connect(&drain, manager), kOk);
    MQHOBJ all = open(drain);
    for (const char* expected : {"one", "two"}) {
      EXPECT_EQ(get(drain, all, &body, MQGMO_NO_SYNCPOINT), kOk);
      EXPECT_EQ(body, expected);
    }
    EXPECT_EQ(get(drain, all, &body, MQGMO_NO_SYNCPOINT), failed(MQRC_NO_MSG_AVAILABLE));
  });
}

// A manager on a file system mounted read-only: a connection connects and
// reads (the depth, the administrator's head), a put or a get is refused
// with a line in the manager's log naming the file and why, and the
// administrator's commands that change the file are refused naming it.
// Once the file system is writable again a new connection puts and gets,
// and every message is there. Without its log files (cleared after the
// last connection copied them into the file) the file, which nobody writes
// there, is read as it stands, and nothing is made beside it.
TEST_F(MqiTest, AReadOnlyManagerConnectsAndReadsAndRefusesWritesNamingTheFile) {
  for (const bool logCleared : {false, true}) {
    SCOPED_TRACE(logCleared ? "its log files cleared" : "with its log files");
    onSmallDisk([&](const std::string& folder, const std::string& manager) {
      MQHCONN producer = MQHC_UNUSABLE_HCONN;
      ASSERT_EQ(connect(&producer, manager), kOk);
      MQHOBJ out = open(producer);
      for (const char* body : {"one", "two"}) ASSERT_EQ(put(producer, out, body, MQPMO_NO_SYNCPOINT), kOk);
      Outcome outcome;
      MQDISC(&producer, &outcome.cc, &outcome.rc);
      ASSERT_EQ(outcome, kOk);
      connections_.clear();
      if (logCleared) zqplatform::removeLeftLogFiles(manager);
      ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

      zqmq::setManagerLog(keepManagerLine);
      managerLines.clear();
      MQHCONN reader = MQHC_UNUSABLE_HCONN;
      ASSERT_EQ(connect(&reader, manager), kOk);
      MQHOBJ queue = open(reader);
      EXPECT_EQ(depth(reader, queue), 2);
      std::string body;
      EXPECT_EQ(put(reader, queue, "three", MQPMO_NO_SYNCPOINT), failed(MQRC_RESOURCE_PROBLEM));
      EXPECT_EQ(get(reader, queue, &body, MQGMO_SYNCPOINT), failed(MQRC_RESOURCE_PROBLEM));
      EXPECT_EQ(settle(reader, true), kOk);
      EXPECT_EQ(settle(reader, false), kOk);
      EXPECT_EQ(depth(reader, queue), 2);
      zqmq::setManagerLog(nullptr);
      ASSERT_EQ(managerLines.size(), 2u);
      for (const std::string& line : managerLines) {
        EXPECT_NE(line.find(manager + ": Read-only file system"), std::string::npos) << line;
      }
      EXPECT_NE(managerLines[0].find("a put refused"), std::string::npos) << managerLines[0];
      EXPECT_NE(managerLines[1].find("a get refused"), std::string::npos) << managerLines[1];

      const std::string shown = zqmqadmin("head " + manager + " Q1");
      EXPECT_NE(shown.find("1 of 2 a get could take"), std::string::npos) << shown;
      EXPECT_NE(shown.find("body: one"), std::string::npos) << shown;
      EXPECT_EQ(zqmqadmin("disk-reserve " + manager), std::to_string(QueueStore::kDefaultDiskReserve) + "\n");
      for (const std::string& change : {"define " + manager + " Q3 5", "head " + manager + " Q1 delete"}) {
        const std::string refused = zqmqadmin(change + " 2>&1");
        EXPECT_EQ(refused.rfind("failed", 0), 0u) << change;
        EXPECT_NE(refused.find(manager + ": Read-only file system"), std::string::npos) << refused;
      }

      MQDISC(&reader, &outcome.cc, &outcome.rc);
      ASSERT_EQ(outcome, kOk);
      connections_.clear();
      EXPECT_EQ(std::filesystem::exists(manager + "-wal"), !logCleared);
      EXPECT_EQ(std::filesystem::exists(manager + "-shm"), !logCleared);
      ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
      MQHCONN writer = MQHC_UNUSABLE_HCONN;
      ASSERT_EQ(connect(&writer, manager), kOk);
      MQHOBJ all = open(writer);
      EXPECT_EQ(put(writer, all, "three", MQPMO_NO_SYNCPOINT), kOk);
      for (const char* expected : {"one", "two", "three"}) {
        EXPECT_EQ(get(writer, all, &body, MQGMO_NO_SYNCPOINT), kOk);
        EXPECT_EQ(body, expected);
      }
    });
  }
}

// Every connection a process makes to a manager's file, and the admin's
// opening, keeps the locks the process holds on it, by which other
// processes know that its connections are there. Beside two connections of
// this process, one in the middle of a unit of gets while the other puts,
// another process (the admin program, a plain engine client) opens the
// file, reads or writes and ends: every message and every commit is kept,
// and the file is whole.
TEST_F(MqiTest, NoConnectionLetsGoOfTheProcesssHoldOnTheFile) {
  if (zqtest::programOutput("command -v sqlite3").rfind("failed", 0) == 0) GTEST_SKIP() << "no sqlite3 program here";
  const std::string client = "sqlite3 -cmd '.timeout 10000' " + manager_ + " ";
  struct Case {
    const char* what;
    std::string command;
    int raises;  // of the reserve
  };
  const Case cases[] = {
      {"the admin program reads", std::string(ZQMQADMIN_PROGRAM) + " head " + manager_ + " Q1", 0},
      {"the admin program writes", std::string(ZQMQADMIN_PROGRAM) + " define " + manager_ + " Q2 5", 0},
      {"a plain engine client reads", client + "'SELECT count(*) FROM messages'", 0},
      {"a plain engine client writes", client + "'UPDATE manager SET disk_reserve = disk_reserve + 1'", 1},
      {"a plain engine client copies the log into the file", client + "'PRAGMA wal_checkpoint(PASSIVE)'", 0},
  };
  MQHCONN getter = connect();
  MQHCONN putter = connect();
  MQHOBJ in = open(getter);
  MQHOBJ out = open(putter);
  int messages = 0;
  auto putTen = [&] {
    for (int i = 0; i < 10; ++i) EXPECT_EQ(put(putter, out, "m" + std::to_string(messages + i)), kOk);
  };
  putTen();
  ASSERT_EQ(settle(putter, true), kOk);
  messages += 10;
  int raises = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One more connection of the process, and its end.
    MQHCONN another = connect();
    Outcome ended;
    MQDISC(&another, &ended.cc, &ended.rc);
    connections_.pop_back();
    EXPECT_GT(zqtest::processLocksOn(manager_), 0);
    std::string body;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(get(getter, in, &body), kOk);
    putTen();
    const std::string output = zqtest::programOutput(c.command + " 2>&1");
    EXPECT_NE(output.rfind("failed", 0), 0u) << output;
    EXPECT_GT(zqtest::processLocksOn(manager_), 0);
    EXPECT_EQ(settle(putter, true), kOk);
    EXPECT_EQ(settle(getter, true), kOk);
    messages += 5;
    raises += c.raises;
  }
  EXPECT_EQ(depth(putter, out), messages);
  for (MQHCONN& hconn : connections_) {
    Outcome outcome;
    MQDISC(&hconn, &outcome.cc, &outcome.rc);
  }
  connections_.clear();
  admin_.reset();
  EXPECT_EQ(zqtest::programOutput(client + "'SELECT count(*) FROM messages; SELECT disk_reserve FROM manager; "
                                           "SELECT count(*) FROM queues; PRAGMA integrity_check'"),
            std::to_string(messages) + "\n" + std::to_string(QueueStore::kDefaultDiskReserve + raises) + "\n2\nok\n");
}

// As user: his connect to the manager's file at path is refused with 2059,
// leaving one line in the manager's log, which holds says (and not
// notSaid, when given).
bool connectRefusedSaying(uid_t user, const std::string& path, const std::string& says,
                          const std::string& notSaid = "") {
  zqmq::setManagerLog(keepManagerLine);
  managerLines.clear();
  const bool ran = zqtest::runAsUser(user, [&] {
    MQHCONN hconn = MQHC_UNUSABLE_HCONN;
    Outcome outcome;
    MQCONN(path.c_str(), &hconn, &outcome.cc, &outcome.rc);
    EXPECT_EQ(outcome, failed(MQRC_Q_MGR_NOT_AVAILABLE));
    ASSERT_EQ(managerLines.size(), 1u);
    EXPECT_NE(managerLines[0].find(says), std::string::npos) << managerLines[0];
    if (!notSaid.empty()) {
      EXPECT_EQ(managerLines[0].find(notSaid), std::string::npos) << managerLines[0];
    }
  });
  zqmq::setManagerLog(nullptr);
  return ran;
}

// A user who may only read a manager's file in a folder every user may
// write (mode 1777, as /tmp) leaves nothing beside it that stops its owner:
// without its log files his connect is refused, the manager's log naming
// the file as a manager's and why, and he makes none; with them he
// connects and reads, and his puts are refused; once he has disconnected
// the owner puts and gets as before. Log files that a plain engine client
// of his made are named, with their owner and what to do, when the owner's
// connect and the admin program's change are refused; removed, the owner
// puts again.
TEST_F(MqiTest, AReaderLeavesNothingThatStopsTheOwnersPuts) {
  if (geteuid() != 0) GTEST_SKIP() << "two users of their own need the superuser";
  constexpr uid_t kOwner = 65534;
  constexpr uid_t kReader = 65533;
  admin_.reset();
  // The owner's file as restored from a copy: without its log files.
  zqplatform::removeLeftLogFiles(manager_);
  std::filesystem::remove(manager_ + "-lock");
  ASSERT_EQ(chmod(dir_.c_str(), 01777), 0);
  ASSERT_EQ(chown(manager_.c_str(), kOwner, kOwner), 0);
  ASSERT_EQ(chmod(manager_.c_str(), 0644), 0);
  auto readerFiles = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      struct stat info {};
      if (::stat(entry.path().c_str(), &info) == 0 && info.st_uid == kReader) names.insert(entry.path().filename());
    }
    return names;
  };
  auto ownerPuts = [&](const char* body, MQLONG expected) { return putsAs(kOwner, body, expected); };
  EXPECT_TRUE(connectRefusedSaying(kReader, manager_, manager_ + ": its log files are not there"));
  EXPECT_EQ(readerFiles().size(), 0u);
  EXPECT_TRUE(ownerPuts("one", 1));
  EXPECT_TRUE(zqtest::runAsUser(kReader, [&] {
    MQHCONN reader = connect();
    MQHOBJ queue = open(reader);
    EXPECT_EQ(depth(reader, queue), 1);
    EXPECT_EQ(put(reader, queue, "two", MQPMO_NO_SYNCPOINT), failed(MQRC_RESOURCE_PROBLEM));
    EXPECT_NE(zqmqadmin("head " + manager_ + " Q1").find("body: one"), std::string::npos);
  }));
  EXPECT_EQ(readerFiles().size(), 0u);
  EXPECT_TRUE(ownerPuts("two", 2));

  // A plain engine client of the reader's, the log files cleared by their
  // owner, leaves his own.
  EXPECT_TRUE(zqtest::runAsUser(kOwner, [&] { zqplatform::removeLeftLogFiles(manager_); }));
  EXPECT_EQ(zqtest::programOutput("setpriv --reuid=65533 --regid=65533 --clear-groups sqlite3 'file:" + manager_ +
                                  "?mode=ro' 'SELECT count(*) FROM messages'"),
            "2\n");
  EXPECT_EQ(readerFiles(), (std::set<std::string>{"qm.qm-shm", "qm.qm-wal"}));
  const passwd* named = getpwuid(kReader);
  const std::string readerText = named != nullptr ? std::string("user ") + named->pw_name : "user id 65533";
  const std::string says = manager_ + ": its log file " + manager_ + "-wal: another user's file (owned by " +
                           readerText + ", mode 0644)";
  const std::string what = "remove it while no one has the file open (here only " + readerText +
                           " or the folder's owner, user root, may)";
  EXPECT_TRUE(connectRefusedSaying(kOwner, manager_, says + ", not the store owner's"));
  EXPECT_TRUE(zqtest::runAsUser(kOwner, [&] {
    const std::string refused = zqmqadmin("define " + manager_ + " Q3 5 2>&1");
    EXPECT_EQ(refused.rfind("failed", 0), 0u) << refused;
    EXPECT_NE(refused.find(says), std::string::npos) << refused;
    EXPECT_NE(refused.find(what), std::string::npos) << refused;
  }));
  // Another user's files are the superuser's to remove, not the store's.
  zqplatform::removeLeftLogFiles(manager_);
  EXPECT_EQ(readerFiles(), (std::set<std::string>{"qm.qm-shm", "qm.qm-wal"}));
  for (const char* suffix : {"-wal", "-shm"}) ASSERT_EQ(::unlink((manager_ + suffix).c_str()), 0);
  EXPECT_TRUE(ownerPuts("three", 3));
}

// A manager's file its owner made (mode 0600, its log files with it) and
// then let others read (chmod 644): a reader's connect is refused, the
// manager's log naming the log file he may not read and what to do, until
// the owner's next connect gives the log files the file's read
// permissions; then the reader connects, reads the owner's messages as they
// come, and his puts are refused.
TEST_F(MqiTest, AManagerSharedByItsModeIsReadThroughItsOwnersLogFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "two users of their own need the superuser";
  constexpr uid_t kOwner = 65534;
  constexpr uid_t kReader = 65533;
  admin_.reset();
  // The owner's folder, which others may read.
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(chown(dir_.c_str(), kOwner, kOwner), 0);
  for (const char* suffix : {"", "-wal", "-shm", zqplatform::WriteTurn::kFileSuffix})
    ASSERT_EQ(chown((manager_ + suffix).c_str(), kOwner, kOwner), 0) << suffix;
  ASSERT_EQ(chmod(manager_.c_str(), 0644), 0);
  auto ownerPuts = [&](const char* body, MQLONG expected) { return putsAs(kOwner, body, expected); };
  auto readerFinds = [&](MQLONG expected) {
    return zqtest::runAsUser(kReader, [&] {
      MQHCONN reader = connect();
      MQHOBJ queue = open(reader);
      EXPECT_EQ(depth(reader, queue), expected);
      EXPECT_EQ(put(reader, queue, "not his", MQPMO_NO_SYNCPOINT), failed(MQRC_RESOURCE_PROBLEM));
      Outcome ended;
      MQDISC(&reader, &ended.cc, &ended.rc);
      EXPECT_EQ(ended, kOk);
    });
  };
  const passwd* named = getpwuid(kOwner);
  const std::string ownerText = named != nullptr ? std::string("user ") + named->pw_name : "user id 65534";
  EXPECT_TRUE(connectRefusedSaying(kReader, manager_,
                                   manager_ + ": its log file " + manager_ +
                                       "-wal: Permission denied to read (owned by " + ownerText +
                                       ", mode 0600): its owner gives it the file's read permissions"));
  EXPECT_TRUE(ownerPuts("one", 1));
  for (const char* suffix : {"-wal", "-shm"}) {
    struct stat info {};
    ASSERT_EQ(::stat((manager_ + suffix).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u) << suffix;
  }
  EXPECT_TRUE(readerFinds(1));
  EXPECT_TRUE(ownerPuts("two", 2));
  EXPECT_TRUE(readerFinds(2));

  // Arriving while the log's index needs rebuilding (zeroed beside the
  // owner's connection), the reader is told so, not that he may not write.
  zqtest::HoldingProcess owner(
      [&] {
        MQHCONN hconn = MQHC_UNUSABLE_HCONN;
        return setgroups(0, nullptr) == 0 && setgid(kOwner) == 0 && setuid(kOwner) == 0 &&
               connect(&hconn, manager_) == kOk;
      },
      [] { return true; });
  ASSERT_TRUE(owner.holds());
  {
    std::fstream index(manager_ + "-shm", std::ios::in | std::ios::out | std::ios::binary);
    const std::string zeros(136, '\0');
    index.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  EXPECT_TRUE(connectRefusedSaying(kReader, manager_,
                                   manager_ + ": a queue manager's file this user cannot read: its log's index",
                                   "Permission denied"));
  EXPECT_TRUE(owner.letGo());
  owner.kill();
  EXPECT_TRUE(ownerPuts("three", 3));
  EXPECT_TRUE(readerFinds(3));
}

}  // namespace
}  // namespace zqmq
