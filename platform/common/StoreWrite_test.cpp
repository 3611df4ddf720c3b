#include "platform/common/StoreWrite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/StoreLog.h"
#include "testsupport/AddressSanitizer.h"
#include "testsupport/FullDisk.h"
#include "testsupport/ScratchFolder.h"

namespace zqplatform {
namespace {

int run(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

std::int64_t rowsOf(sqlite3* db) {
  sqlite3_stmt* count = nullptr;
  std::int64_t rows = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &count, nullptr) == SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW) {
    rows = sqlite3_column_int64(count, 0);
  }
  sqlite3_finalize(count);
  return rows;
}

// An insert of rows of 8,000 bytes: 128 of them write about 1 MB of log.
std::string largeInsert(int rows) {
  return "INSERT INTO t SELECT zeroblob(8000) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
         "WHERE i < " +
         std::to_string(rows) + ") SELECT i FROM n)";
}
// Rows enough to write 40 MB of log, past StoreRoom::kHeldLogLimit.
constexpr int kLargeRows = 40 * 128;
const std::string kLargeInsert = largeInsert(kLargeRows);

// One connection of a store writing as the stores write, through
// StoreWrite, on a file whose writes a test may hold (FullDisk).
class Writer {
 public:
  explicit Writer(const std::string& path) : write_(path, {StoreWrite::ReserveRead::kBeforeBegin,
                                                           StoreWrite::FailedCommit::kRolledBack}, 10000) {
    ok_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, StoreRoom::fileSystem()) ==
              SQLITE_OK &&
          run(db_, "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS t(x)") == SQLITE_OK && limitLogRoom(db_);
    write_.attach(db_);
    ok_ = ok_ && write_.openTurns(path);
  }
  ~Writer() {
    write_.detach();
    sqlite3_close(db_);
  }
  bool ok() const { return ok_; }
  StoreWrite& write() { return write_; }
  // One transaction that adds sql's rows; the begin's answer.
  StoreWrite::Begun add(const std::string& sql) {
    StoreWrite::Begun begun = write_.begin(StoreRoom::Use::kAdds);
    if (begun == StoreWrite::Begun::kBegun) {
      EXPECT_EQ(run(db_, sql), SQLITE_OK);
      EXPECT_TRUE(write_.commit());
    }
    return begun;
  }
  std::int64_t rows() const { return rowsOf(db_); }

 private:
  sqlite3* db_ = nullptr;
  StoreWrite write_;
  bool ok_ = false;
};

// A store with a large commit's writer and the writer behind it, each a
// connection of its own, and a reader.
class StoreWriteTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(StoreRoom::fileSystem(), nullptr);
    ASSERT_TRUE(folder_.ok());
    ASSERT_TRUE(disk_.ok());
    large_ = std::make_unique<Writer>(path_);
    next_ = std::make_unique<Writer>(path_);
    ASSERT_TRUE(large_->ok() && next_->ok());
    ASSERT_EQ(sqlite3_open(path_.c_str(), &reader_), SQLITE_OK);
  }
  void TearDown() override {
    disk_.letWritesGo();
    sqlite3_close(reader_);
  }
  std::uintmax_t logBytes() const { return std::filesystem::file_size(path_ + "-wal"); }
  void read() { ASSERT_EQ(run(reader_, "BEGIN; SELECT count(*) FROM t"), SQLITE_OK); }
  void endRead() { ASSERT_EQ(run(reader_, "COMMIT"), SQLITE_OK); }
  // The next writer's add, refused for the log the reader keeps.
  void expectHeldLogRefused() {
    EXPECT_EQ(next_->add("INSERT INTO t VALUES (1)"), StoreWrite::Begun::kRefused);
    EXPECT_EQ(next_->write().room().refusal(), StoreRoom::Refusal::kHeldLog);
    EXPECT_NE(next_->write().room().refusalText("RESERVE").find("while another connection reads an older state"),
              std::string::npos);
  }

  zqtest::ScratchFolder folder_{"zqstorewrite"};
  const std::string path_ = folder_ / "store.db";
  zqtest::FullDisk disk_;  // made before the connections, which open their files through it
  std::unique_ptr<Writer> large_, next_;
  sqlite3* reader_ = nullptr;
};

// A large commit lets its turn go before its log is copied into the file:
// the writer behind it begins, finds the log long only because the copy is
// under way (held half way here), appends to it and commits while the copy
// still runs. A reader that begins meanwhile then keeps the log: the next
// add is refused as before, and goes through once the reader ends, having
// cut the log first; every row is there. So also behind a commit whose log
// alone is past StoreRoom::kCopiedLogLimit: its copy set out from the log's
// start.
class LargeCommitTest : public StoreWriteTest, public testing::WithParamInterface<int> {};

TEST_P(LargeCommitTest, AWriterBehindItCommitsWhileItsLogIsCopied) {
  const int largeRows = GetParam();
  disk_.holdWrites();
  std::thread committing([&] { EXPECT_EQ(large_->add(largeInsert(largeRows)), StoreWrite::Begun::kBegun); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!disk_.writeWaiting() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!disk_.writeWaiting()) {
    disk_.letWritesGo();
    committing.join();
    FAIL() << "the large commit's log was not copied";
  }
  EXPECT_GT(logBytes(), static_cast<std::uintmax_t>(StoreRoom::kHeldLogLimit));

  EXPECT_EQ(next_->add("INSERT INTO t VALUES (1)"), StoreWrite::Begun::kBegun);
  EXPECT_EQ(next_->write().room().refusal(), StoreRoom::Refusal::kNone);
  EXPECT_TRUE(disk_.writeWaiting()) << "the copy ended before the writer behind it committed";
  read();
  disk_.letWritesGo();
  committing.join();

  expectHeldLogRefused();
  endRead();
  EXPECT_EQ(next_->add("INSERT INTO t VALUES (2)"), StoreWrite::Begun::kBegun);
  EXPECT_LT(logBytes(), static_cast<std::uintmax_t>(kLogSizeLimit));
  EXPECT_EQ(next_->rows(), largeRows + 2);
}

// Logs of 40 MB and of 80 MB.
INSTANTIATE_TEST_SUITE_P(LogsPastTheHeldAndTheCopiedLimits, LargeCommitTest, testing::Values(kLargeRows, 80 * 128));

// A reader that began before the large commit keeps an older state than
// its log: no copy can reach past it, and the writer behind the commit is
// refused with the held log's text, as when the log is not copied at all,
// until the reader ends.
TEST_F(StoreWriteTest, AReaderOfAnOlderStateStillHoldsALargeCommitsLog) {
  read();
  EXPECT_EQ(large_->add(kLargeInsert), StoreWrite::Begun::kBegun);
  EXPECT_GT(logBytes(), static_cast<std::uintmax_t>(StoreRoom::kHeldLogLimit));
  expectHeldLogRefused();
  endRead();
  EXPECT_EQ(next_->add("INSERT INTO t VALUES (1)"), StoreWrite::Begun::kBegun);
  EXPECT_LT(logBytes(), static_cast<std::uintmax_t>(kLogSizeLimit));
  EXPECT_EQ(next_->rows(), kLargeRows + 1);
}

// Writers of 10 MB each that keep overlapping: each begins while the copy
// of the log the one before it left is under way. Beside a copy they
// append only while the log is no longer than StoreRoom::kCopiedLogLimit;
// past it they wait for the copy and cut the log, so it never grows past
// that and one transaction's log, however long they overlap.
TEST_F(StoreWriteTest, OverlappingLargeWritersKeepTheLogBounded) {
  if (zqtest::kAddressSanitized) GTEST_SKIP() << "writes hundreds of megabytes: the plain build runs it";
  constexpr int kWriters = 4, kAdds = 10;
  const std::string tenMegabytes =
      "DELETE FROM t; INSERT INTO t SELECT zeroblob(8000) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1"
      " FROM n WHERE i < 1280) SELECT i FROM n)";
  // The 10 MB of rows take 2,560 pages, each a frame of the log, with the
  // pages of the table's tree and its free list besides.
  constexpr std::uintmax_t kTransactionLog = 12 << 20;
  std::vector<std::unique_ptr<Writer>> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.push_back(std::make_unique<Writer>(path_));
    ASSERT_TRUE(writers.back()->ok());
  }
  std::atomic<bool> done{false};
  std::uintmax_t longest = 0;
  std::thread watching([&] {
    while (!done) {
      std::error_code missing;
      const std::uintmax_t bytes = std::filesystem::file_size(path_ + "-wal", missing);
      if (!missing) longest = std::max(longest, bytes);
      std::this_thread::yield();
    }
  });
  std::vector<std::thread> adding;
  for (auto& writer : writers) {
    adding.emplace_back([&, w = writer.get()] {
      for (int i = 0; i < kAdds; ++i) EXPECT_EQ(w->add(tenMegabytes), StoreWrite::Begun::kBegun) << i;
    });
  }
  for (std::thread& each : adding) each.join();
  done = true;
  watching.join();
  EXPECT_LE(longest, static_cast<std::uintmax_t>(StoreRoom::kCopiedLogLimit) + kTransactionLog);
  EXPECT_EQ(next_->rows(), 1280);
}

}  // namespace
}  // namespace zqplatform
