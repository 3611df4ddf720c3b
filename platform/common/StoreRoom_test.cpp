#include "platform/common/StoreRoom.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/common/LockWait.h"
#include "platform/common/StoreLog.h"
#include "testsupport/ScratchFolder.h"

namespace zqplatform {
namespace {

int run(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// Rows enough to write about `megabytes` of pages, in one statement.
std::string insertMegabytes(int megabytes) {
  return "INSERT INTO t SELECT zeroblob(8000) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
         "WHERE i < " +
         std::to_string(megabytes * 128) + ") SELECT i FROM n)";
}

// Whether a log is too long to keep is told at the end of every transaction
// without asking the file system, from the log's committed frames and where
// the connection's own writes reached since the last cut. The answer must
// be the file's own for whatever one connection does, with a reader holding
// its snapshot or not: commits short and long, a long write rolled back
// after it spilled into the log, a savepoint's long write undone before a
// short commit; and again after each transaction's cut, as the stores cut.
TEST(StoreRoomTest, ALogPastItsLimitIsToldAsTheFileTellsIt) {
  zqtest::ScratchFolder folder("zqstoreroom");
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "store.db";
  ASSERT_NE(StoreRoom::fileSystem(), nullptr);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, StoreRoom::fileSystem()),
            SQLITE_OK);
  // No checkpoint but the cut's starts the log afresh; a small cache makes
  // long writes spill into the log before they end.
  ASSERT_EQ(run(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; PRAGMA cache_size=10; CREATE TABLE t(x)"),
            SQLITE_OK);
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &reader), SQLITE_OK);
  StoreRoom room(path);
  ASSERT_TRUE(room.watch(db));
  LockWait busyWait;
  auto fileSaysPast = [&] { return std::filesystem::file_size(path + "-wal") > kLogSizeLimit; };

  struct Step {
    const char* what;
    std::string sql;
    bool past;  // the file's length before the cut
  };
  const std::string rolledBack = "BEGIN; " + insertMegabytes(6) + "; ROLLBACK";
  const std::string undone =
      "BEGIN; SAVEPOINT s; " + insertMegabytes(6) + "; ROLLBACK TO s; RELEASE s; INSERT INTO t VALUES (3); COMMIT";
  const Step steps[] = {
      {"a short commit", "INSERT INTO t VALUES (1)", false},
      {"a long write rolled back", rolledBack, true},
      {"a long commit", insertMegabytes(6), true},
      {"a savepoint's long write undone, then a short commit", undone, true},
  };
  for (bool reading : {false, true}) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.what) + (reading ? ", a reader holding its snapshot" : ""));
      if (reading) {
        ASSERT_EQ(run(reader, "BEGIN; SELECT count(*) FROM t"), SQLITE_OK);
      }
      room.beginTransaction();
      ASSERT_EQ(run(db, step.sql), SQLITE_OK);
      EXPECT_EQ(fileSaysPast(), step.past);
      EXPECT_EQ(room.logPastLimit(), fileSaysPast());
      room.cutLongLog(&busyWait);
      EXPECT_EQ(room.logPastLimit(), fileSaysPast());
      if (reading) {
        ASSERT_EQ(run(reader, "COMMIT"), SQLITE_OK);
      }
      // The next transaction's end finds the log as the reader left it.
      room.beginTransaction();
      ASSERT_EQ(run(db, "INSERT INTO t VALUES (0)"), SQLITE_OK);
      EXPECT_EQ(room.logPastLimit(), fileSaysPast());
      room.cutLongLog(&busyWait);
      EXPECT_FALSE(fileSaysPast());
      EXPECT_FALSE(room.logPastLimit());
    }
  }
  sqlite3_close(reader);
  sqlite3_close(db);
}

}  // namespace
}  // namespace zqplatform
