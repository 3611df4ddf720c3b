#include "platform/common/StoreLog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/common/LockWait.h"
#include "testsupport/ScratchFolder.h"

namespace zqplatform {
namespace {

// The log's own header and each frame's, as the linked engine writes them.
constexpr std::int64_t kLogHeaderBytes = 32;
constexpr std::int64_t kFrameHeaderBytes = 24;

sqlite3* openLogged(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr),
            SQLITE_OK);
  return db;
}

// A store file in a folder of its own, gone after the test.
class StoreLogTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }
  std::uintmax_t logBytes() const { return std::filesystem::file_size(path_ + "-wal"); }

  zqtest::ScratchFolder folder_{"zqstorelog"};
  std::string path_ = folder_ / "store.db";
};

int run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::int64_t numberOf(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  std::int64_t value = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
    value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return value;
}

// A write rolled back after it spilled into the log leaves frames past the
// last commit: the cut gives them back and keeps the log's header and
// every committed frame, read from the index header by the offsets the
// linked engine writes. A reader holds its snapshot throughout, so that
// no checkpoint may start the log afresh.
TEST_F(StoreLogTest, ARolledBackWriteIsCutBackToTheCommittedFrames) {
  sqlite3* writer = openLogged(path_);
  ASSERT_EQ(run(writer, "CREATE TABLE t(x); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)"), SQLITE_OK);
  sqlite3* reader = openLogged(path_);
  ASSERT_EQ(run(reader, "BEGIN; SELECT count(*) FROM t"), SQLITE_OK);

  int logFrames = -1, checkpointed = -1;
  ASSERT_EQ(sqlite3_wal_checkpoint_v2(writer, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed), SQLITE_OK);
  ASSERT_GT(logFrames, 0);
  const std::int64_t pageSize = numberOf(writer, "PRAGMA page_size");
  const std::int64_t committedEnd = kLogHeaderBytes + logFrames * (pageSize + kFrameHeaderBytes);
  ASSERT_EQ(static_cast<std::int64_t>(logBytes()), committedEnd);

  // A small cache makes the large write spill its pages into the log
  // before it is rolled back.
  ASSERT_EQ(run(writer,
                "PRAGMA cache_size=10; BEGIN; INSERT INTO t SELECT zeroblob(8000) FROM "
                "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                "SELECT i FROM n); ROLLBACK"),
            SQLITE_OK);
  ASSERT_GT(static_cast<std::int64_t>(logBytes()), committedEnd + 100 * pageSize);

  LockWait busyWait;
  cutLog(writer, &busyWait);
  EXPECT_EQ(static_cast<std::int64_t>(logBytes()), committedEnd);
  // The committed rows are all there.
  EXPECT_EQ(numberOf(writer, "SELECT count(*) FROM t"), 2);
  EXPECT_EQ(run(reader, "COMMIT"), SQLITE_OK);
  sqlite3_close(reader);
  sqlite3_close(writer);
}

// A reader's snapshot keeps the log: a cut that does not wait leaves it,
// and one that waits goes on once the reader ends and cuts it to nothing.
TEST_F(StoreLogTest, ACutThatWaitsGoesOnOnceTheReaderEnds) {
  sqlite3* writer = openLogged(path_);
  ASSERT_EQ(run(writer, "CREATE TABLE t(x); INSERT INTO t VALUES (1)"), SQLITE_OK);
  sqlite3* reader = openLogged(path_);
  ASSERT_EQ(run(reader, "BEGIN; SELECT count(*) FROM t"), SQLITE_OK);
  ASSERT_EQ(run(writer, "INSERT INTO t VALUES (2)"), SQLITE_OK);

  LockWait busyWait;
  cutLog(writer, &busyWait);
  EXPECT_GT(logBytes(), 0u);
  std::atomic<bool> ended{false};
  std::thread ending([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(run(reader, "COMMIT"), SQLITE_OK);
    ended = true;
  });
  cutLog(writer, &busyWait, std::chrono::seconds(5));
  EXPECT_TRUE(ended) << "the cut went on before the reader ended";
  ending.join();
  EXPECT_EQ(logBytes(), 0u);
  EXPECT_EQ(numberOf(writer, "SELECT count(*) FROM t"), 2);
  sqlite3_close(reader);
  sqlite3_close(writer);
}

}  // namespace
}  // namespace zqplatform
