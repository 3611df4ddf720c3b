#include "platform/common/StoreRoom.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/LockWait.h"
#include "platform/common/StoreLog.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SmallDisk.h"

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

// Each cause of a refused add, met on a real disk of 96 MB, is told by its
// own text with its figures: the reserve; a log past the held bound that a
// reader keeps (the only text that speaks of a reader); a log found past
// the bound by a transaction that began without cutting it; and the same
// log once the reader has gone, while the disk has no room to copy it into
// the file. Once the room is there, the log is cut and the next add is let
// through.
TEST(StoreRoomTest, EachRefusalNamesItsOwnCauseWithItsFigures) {
  zqtest::SmallDiskRun disk = zqtest::runOnSmallDisk(96 << 20, [](const std::string& folder) {
    const std::string path = folder + "/store.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, StoreRoom::fileSystem()),
              SQLITE_OK);
    ASSERT_EQ(run(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(x)"), SQLITE_OK);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &reader), SQLITE_OK);
    StoreRoom room(path);
    ASSERT_TRUE(room.watch(db));
    LockWait busyWait;
    auto look = [&](bool cutFirst) {
      room.beginTransaction(StoreRoom::Use::kAdds);
      if (cutFirst) room.cutHeldLog(&busyWait);
      room.lookBeforeAdding(0);
      return room.refusalText("RESERVE");
    };
    struct Cause {
      const char* what;
      StoreRoom::Refusal refusal;
      std::vector<std::string> said;  // each in the text
    };
    const std::string limit = std::to_string(StoreRoom::kHeldLogLimit);
    const Cause reserve{"free space below the reserve", StoreRoom::Refusal::kReserve,
                        {"free space below RESERVE 104857600, kept for gets"}};
    const Cause heldLog{"a reader keeps a long log",
                        StoreRoom::Refusal::kHeldLog,
                        {"the write-ahead log is past " + limit + " bytes while another connection reads an older state",
                         "RESERVE 0"}};
    const Cause uncut{"a long log met by a transaction that did not cut it",
                      StoreRoom::Refusal::kLogUncut,
                      {"the write-ahead log is past " + limit + " bytes, and a transaction begun by a read or a delete"}};
    const Cause noRoom{"a long log that the file has no room to take",
                       StoreRoom::Refusal::kLogNoRoom,
                       {"cannot be copied into the file for lack of room", " bytes free, RESERVE 0)"}};
    auto expectRefused = [&](const Cause& cause, const std::string& text) {
      SCOPED_TRACE(cause.what);
      EXPECT_EQ(room.refusal(), cause.refusal);
      for (const std::string& part : cause.said) EXPECT_NE(text.find(part), std::string::npos) << text;
      EXPECT_EQ(text.find("reads") != std::string::npos, cause.refusal == StoreRoom::Refusal::kHeldLog) << text;
    };

    room.setReserve(100 << 20);
    expectRefused(reserve, look(true));
    room.setReserve(0);
    EXPECT_EQ(look(true), "");

    // 36 MB committed while a reader holds its snapshot: no checkpoint can
    // copy the log, which stays past the bound.
    ASSERT_EQ(run(reader, "BEGIN; SELECT count(*) FROM t"), SQLITE_OK);
    ASSERT_EQ(run(db, insertMegabytes(36)), SQLITE_OK);
    expectRefused(heldLog, look(true));
    expectRefused(uncut, look(false));
    ASSERT_EQ(run(reader, "COMMIT"), SQLITE_OK);

    // The reader gone, the file cannot grow by the log's 36 MB on a disk
    // that a file of another program has filled.
    const std::string filler = zqtest::fillDisk(folder);
    const std::int64_t log = static_cast<std::int64_t>(std::filesystem::file_size(path + "-wal"));
    const std::string text = look(true);
    expectRefused(noRoom, text);
    EXPECT_NE(text.find("the write-ahead log of " + std::to_string(log) + " bytes"), std::string::npos) << text;

    ASSERT_EQ(::unlink(filler.c_str()), 0);
    EXPECT_EQ(look(true), "");
    EXPECT_EQ(room.refusal(), StoreRoom::Refusal::kNone);
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);
    sqlite3_close(reader);
    sqlite3_close(db);
  });
  if (disk == zqtest::SmallDiskRun::kNotMounted) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(disk, zqtest::SmallDiskRun::kPassed);
}

}  // namespace
}  // namespace zqplatform
