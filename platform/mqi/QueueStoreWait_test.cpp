#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "platform/mqi/QueueManagerAdmin.h"
#include "platform/mqi/QueueStore.h"
#include "platform/mqi/mqi.h"
#include "testsupport/HoldingProcess.h"

namespace zqmq {
namespace {

// MQCONN, MQOPEN of Q1 and a put outside a unit: the reason of the first
// call that failed.
MQLONG connectAndPut(const std::string& manager, MQHCONN* hconn) {
  MQLONG cc, rc;
  MQCONN(manager.c_str(), hconn, &cc, &rc);
  if (rc != MQRC_NONE) return rc;
  MQOD od;
  std::strcpy(od.ObjectName, "Q1");
  MQHOBJ hobj;
  MQOPEN(*hconn, &od, MQOO_OUTPUT | MQOO_INQUIRE, &hobj, &cc, &rc);
  if (rc != MQRC_NONE) return rc;
  MQMD md;
  MQPMO pmo;
  pmo.Options = MQPMO_NO_SYNCPOINT;
  char body = 'm';
  MQPUT(*hconn, hobj, &md, &pmo, 1, &body, &cc, &rc);
  return rc;
}

// A connection of another process holds the manager's write lock; a
// connection made meanwhile, and its put, wait, and go on as soon as the
// other's write ends, however it ends: by commit, by rollback, or with its
// process killed.
TEST(QueueStoreWaitTest, ACallWaitsForAnotherProcesssWriteAndGoesOnWhenItEnds) {
  char folder[] = "/tmp/zqmqwaitXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string manager = std::string(folder) + "/qm.qm";
  std::string error;
  ASSERT_TRUE(QueueManagerAdmin::createManager(manager, &error)) << error;
  {
    std::unique_ptr<QueueManagerAdmin> admin;
    ASSERT_TRUE(QueueManagerAdmin::open(manager, &admin, &error)) << error;
    ASSERT_TRUE(admin->defineQueue("Q1", 100, &error)) << error;
  }  // no connection crosses a fork
  struct Case {
    char end;  // what the holder is told: commit, rollback, or nothing before it is killed
  } cases[] = {{'c'}, {'r'}, {'k'}};
  std::int64_t put = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    std::unique_ptr<QueueStore> held;
    zqtest::HoldingProcess holder(
        [&] { return QueueStore::open(manager, &held) == StoreResult::kOk && held->beginWrite(); },
        [&] {
          if (c.end == 'c') return held->commitWrite();
          held->rollbackWrite();
          return true;
        });
    ASSERT_TRUE(holder.holds());
    MQHCONN hconn = MQHC_UNUSABLE_HCONN;
    auto putting = std::async(std::launch::async, [&] { return connectAndPut(manager, &hconn); });
    EXPECT_EQ(putting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    if (c.end == 'k') {
      holder.kill();
    } else {
      EXPECT_TRUE(holder.letGo());
    }
    EXPECT_EQ(putting.get(), MQRC_NONE);
    ++put;
    MQLONG cc, rc;
    MQDISC(&hconn, &cc, &rc);
    std::unique_ptr<QueueStore> store;
    ASSERT_EQ(QueueStore::open(manager, &store), StoreResult::kOk);
    std::int64_t depth = -1;
    ASSERT_EQ(store->depth("Q1", &depth), StoreResult::kOk);
    EXPECT_EQ(depth, put);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zqmq
