// The admin program's queue commands on a server with the schema: queues
// made beside one another on fresh slots, names that are refused before any
// statement, and a drop that takes exactly one queue's rows and slots.
#include "schema/queue_routines/QueueAdmin.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "schema/queue_routines/QueueTestServer.h"

namespace zqqschema {
namespace {

class QueueAdminTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    zqdb::DbStatus status = zqdb::DbServer::open(server_.server(), &admin_);
    ASSERT_TRUE(status.ok()) << status.text;
  }

  int64_t count(const std::string& sql, const std::string& name = "") {
    int64_t value = -1;
    zqdb::DbStatus status =
        admin_->queryInteger(sql, name.empty() ? std::vector<std::string>{} : std::vector<std::string>{name}, &value);
    EXPECT_TRUE(status.ok()) << status.text << " in " << sql;
    return value;
  }

  // Rows of every queue table, so a refused command can be seen to change nothing.
  int64_t allRows() {
    return count(
        "SELECT (SELECT COUNT(*) FROM ZQQ_CHARSTCS) + (SELECT COUNT(*) FROM ZQQ_SECTN) + (SELECT COUNT(*) "
        "FROM ZQQ_CNTL) + (SELECT COUNT(*) FROM ZQQ_SEG) + (SELECT COUNT(*) FROM ZQQ_SLOT)");
  }

  QueueTestServer server_;
  std::unique_ptr<zqdb::DbServer> admin_;
};

TEST_F(QueueAdminTest, QueuesAreMadeOnFreshSlotsAndDroppedWithThem) {
  ASSERT_TRUE(server_.addFreeSlots(0, 4, 1).ok());  // a pool range the new queues must not take
  ASSERT_TRUE(createTableQueue(*admin_, "ORDERS", {3, 2}).ok());
  ASSERT_TRUE(createTableQueue(*admin_, "REPLIES", {4}).ok());
  EXPECT_EQ(count("SELECT QUE_ID FROM ZQQ_CHARSTCS WHERE QUE_NAME = ?1", "ORDERS"), 1);
  EXPECT_EQ(count("SELECT QUE_ID FROM ZQQ_CHARSTCS WHERE QUE_NAME = ?1", "REPLIES"), 2);
  EXPECT_EQ(count("SELECT TOT_SLOTS FROM ZQQ_CHARSTCS WHERE QUE_NAME = ?1", "ORDERS"), 5);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_SECTN WHERE QUE_ID = 1"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_CNTL WHERE QUE_ID = 1"), 6);
  EXPECT_EQ(count("SELECT MIN(SLOT_PHY_LOW) FROM ZQQ_SEG WHERE QUE_ID = 1"), 4);
  EXPECT_EQ(count("SELECT MIN(SLOT_PHY_LOW) FROM ZQQ_SEG WHERE QUE_ID = 2"), 9);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_SLOT"), 13);
  // Every block of a fresh slot holds zero bytes, as a slot row written by
  // the queue itself does, not the hex digits that spell them.
  for (int block = 1; block <= 8; ++block) {
    const std::string column = "DATA_BLK" + std::to_string(block);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_SLOT WHERE " + column + " = zeroblob(235)"), 13) << column;
  }

  ASSERT_TRUE(
      admin_->runSqlText("INSERT INTO ZQQ_OPT (QUE_ID, SECTN_NUM, OPT_TAG, OPT_VAL) VALUES (1, 0, 'T', 'V')").ok());
  zqdb::DbStatus dropped = dropTableQueue(*admin_, "ORDERS");
  ASSERT_TRUE(dropped.ok()) << dropped.text;
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_CHARSTCS WHERE QUE_ID = 1"), 0);
  EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM ZQQ_SECTN WHERE QUE_ID = 1) + (SELECT COUNT(*) FROM ZQQ_CNTL WHERE "
                  "QUE_ID = 1) + (SELECT COUNT(*) FROM ZQQ_SEG WHERE QUE_ID = 1) + (SELECT COUNT(*) FROM ZQQ_OPT)"),
            0);
  // The other queue and the pool keep their slots.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_SLOT"), 8);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_SLOT WHERE SLOT BETWEEN 9 AND 12"), 4);
  // The name is free again; the new queue takes a new id.
  ASSERT_TRUE(createTableQueue(*admin_, "ORDERS", {2}).ok());
  EXPECT_EQ(count("SELECT QUE_ID FROM ZQQ_CHARSTCS WHERE QUE_NAME = ?1", "ORDERS"), 3);
}

// A large queue's slot rows are written a range at a time, each range in
// one statement, and the command tells how far it is after each. Every row
// holds what a plain insert of one slot row gives: the rows of both, but
// for their slot numbers, are one row.
TEST_F(QueueAdminTest, ALargeQueueIsWrittenARangeAtATimeWithTheRowsOfAPlainInsert) {
  std::vector<int64_t> made;
  auto record = [&](int64_t done, int64_t total) {
    EXPECT_EQ(total, kSlotsPerStep + 1);
    made.push_back(done);
  };
  ASSERT_TRUE(createTableQueue(*admin_, "LARGE", {kSlotsPerStep - 1, 2}, record).ok());
  EXPECT_EQ(made, (std::vector<int64_t>{kSlotsPerStep, kSlotsPerStep + 1}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_SLOT"), kSlotsPerStep + 1);
  EXPECT_EQ(count("SELECT MAX(SLOT) - MIN(SLOT) FROM ZQQ_SLOT"), kSlotsPerStep);
  const std::string zeros = "HEXTORAW(RPAD('00', 470, '00'))";
  std::string plain =
      "INSERT INTO ZQQ_SLOT (SLOT, SLOT_SKIP, DATA_SIZE, WRAP_CNT, MSG_SEG, MSG_TOT, LUW_IND, LUW_SEG, LUW_TOT,"
      " DT_TM, DATA_BLK1, DATA_BLK2, DATA_BLK3, DATA_BLK4, DATA_BLK5, DATA_BLK6, DATA_BLK7, DATA_BLK8) VALUES ("
      "999999, 0, 0, 0, 0, 0, 0, 0, 0, 'Jan 15 1999 17:24:57'";
  for (int block = 0; block < 8; ++block) plain += ", " + zeros;
  ASSERT_TRUE(admin_->runSqlText(plain + ")").ok());
  EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT DISTINCT SLOT_SKIP, DATA_SIZE, WRAP_CNT, MSG_SEG, MSG_TOT, LUW_IND,"
                  " LUW_SEG, LUW_TOT, DT_TM, typeof(DT_TM), DATA_BLK1, DATA_BLK2, DATA_BLK3, DATA_BLK4, DATA_BLK5,"
                  " DATA_BLK6, DATA_BLK7, DATA_BLK8, typeof(DATA_BLK1) FROM ZQQ_SLOT)"),
            1);
}

TEST_F(QueueAdminTest, RefusedCommandsChangeNothing) {
  ASSERT_TRUE(createTableQueue(*admin_, "ORDERS", {2}).ok());
  int64_t before = allRows();
  struct Case {
    const char* what;
    std::string name;
    std::vector<int> sizes;
    int code;
  } creates[] = {
      {"quote", "O'HARA", {2}, zqdb::kValueError},
      {"statement in the name", "Q');DELETE FROM ZQQ_SLOT;--", {2}, zqdb::kValueError},
      {"blank", "MY Q", {2}, zqdb::kValueError},
      {"empty", "", {2}, zqdb::kValueError},
      {"33 characters", std::string(33, 'Q'), {2}, zqdb::kValueError},
      {"leading underscore", "_Q", {2}, zqdb::kValueError},
      {"name in use", "ORDERS", {2}, zqdb::kUniqueViolated},
      {"the pool's name", "ZQQ_FREE_POOL", {2}, zqdb::kUniqueViolated},
      {"no sections", "NEW", {}, zqdb::kValueError},
      {"empty section", "NEW", {2, 0}, zqdb::kValueError},
      {"a section of one slot holds no page", "NEW", {2, 1}, zqdb::kValueError},
      {"oversized section", "NEW", {kMaxSectionSlots + 1}, zqdb::kValueError},
      {"too many sections", "NEW", std::vector<int>(kMaxQueueSections + 1, 2), zqdb::kValueError},
  };
  for (const Case& c : creates) {
    EXPECT_EQ(createTableQueue(*admin_, c.name, c.sizes).code, c.code) << c.what;
  }
  EXPECT_EQ(dropTableQueue(*admin_, "MISSING").code, zqdb::kNoData);
  EXPECT_EQ(dropTableQueue(*admin_, "ZQQ_FREE_POOL").code, zqdb::kValueError);
  EXPECT_EQ(dropTableQueue(*admin_, "ORDERS' OR 'A'='A").code, zqdb::kValueError);
  EXPECT_EQ(allRows(), before);
  EXPECT_TRUE(isValidQueueName(std::string(32, 'Q')));
  EXPECT_TRUE(isValidQueueName("ORDERS.IN-2_B"));
}

// Admin programs that make queues at the same time, each on its own handle:
// every queue gets its own id and its own slots, and of those that ask for
// the same name exactly one gets it.
TEST_F(QueueAdminTest, QueuesMadeAtTheSameTimeTakeTheirOwnIdsAndSlots) {
  constexpr int kAdmins = 4;
  constexpr int kQueuesEach = 8;
  std::atomic<int> failures{0};
  std::atomic<int> sharedMade{0};
  std::vector<std::thread> admins;
  for (int a = 0; a < kAdmins; ++a) {
    admins.emplace_back([&, a] {
      std::unique_ptr<zqdb::DbServer> own;
      if (!zqdb::DbServer::open(server_.server(), &own).ok()) {
        ++failures;
        return;
      }
      for (int q = 0; q < kQueuesEach; ++q) {
        if (!createTableQueue(*own, "Q" + std::to_string(a) + "_" + std::to_string(q), {2}).ok()) ++failures;
        if (q == kQueuesEach / 2 && createTableQueue(*own, "SHARED", {2}).ok()) ++sharedMade;
      }
    });
  }
  for (std::thread& admin : admins) admin.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(sharedMade.load(), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_CHARSTCS WHERE QUE_NAME = ?1", "SHARED"), 1);
  EXPECT_EQ(count("SELECT COUNT(DISTINCT QUE_ID) FROM ZQQ_CHARSTCS WHERE QUE_ID > 0"), kAdmins * kQueuesEach + 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_SLOT"), 2 * kAdmins * kQueuesEach + 2);
  // No two segments share a slot.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZQQ_SEG A JOIN ZQQ_SEG B ON A.ROWID < B.ROWID "
                  "AND A.SLOT_PHY_LOW <= B.SLOT_PHY_HI AND B.SLOT_PHY_LOW <= A.SLOT_PHY_HI"),
            0);
}

}  // namespace
}  // namespace zqqschema
