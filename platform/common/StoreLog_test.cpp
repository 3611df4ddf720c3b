#include "platform/common/StoreLog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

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
TEST(StoreLogTest, ARolledBackWriteIsCutBackToTheCommittedFrames) {
  char folder[] = "/tmp/zqstorelog-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/store.db";
  sqlite3* writer = openLogged(path);
  ASSERT_EQ(run(writer, "CREATE TABLE t(x); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)"), SQLITE_OK);
  sqlite3* reader = openLogged(path);
  ASSERT_EQ(run(reader, "BEGIN; SELECT count(*) FROM t"), SQLITE_OK);

  int logFrames = -1, checkpointed = -1;
  ASSERT_EQ(sqlite3_wal_checkpoint_v2(writer, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed), SQLITE_OK);
  ASSERT_GT(logFrames, 0);
  const std::int64_t pageSize = numberOf(writer, "PRAGMA page_size");
  const std::int64_t committedEnd = kLogHeaderBytes + logFrames * (pageSize + kFrameHeaderBytes);
  ASSERT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(path + "-wal")), committedEnd);

  // A small cache makes the large write spill its pages into the log
  // before it is rolled back.
  ASSERT_EQ(run(writer,
                "PRAGMA cache_size=10; BEGIN; INSERT INTO t SELECT zeroblob(8000) FROM "
                "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                "SELECT i FROM n); ROLLBACK"),
            SQLITE_OK);
  ASSERT_GT(static_cast<std::int64_t>(std::filesystem::file_size(path + "-wal")), committedEnd + 100 * pageSize);

  cutLog(writer);
  EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(path + "-wal")), committedEnd);
  // The committed rows are all there.
  EXPECT_EQ(numberOf(writer, "SELECT count(*) FROM t"), 2);
  EXPECT_EQ(run(reader, "COMMIT"), SQLITE_OK);
  sqlite3_close(reader);
  sqlite3_close(writer);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zqplatform
