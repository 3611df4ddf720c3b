#include "platform/common/StoreLog.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "platform/common/LockWait.h"

namespace zqplatform {

namespace {

// The one number a statement of one row answers; -1 when it cannot.
std::int64_t numberOf(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  std::int64_t value = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  return value;
}

}  // namespace

bool limitLogRoom(sqlite3* db) {
  std::string sql = "PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit);
  constexpr int kFast = 2;  // freed pages are not overwritten
  return numberOf(db, sql.c_str()) == kLogSizeLimit && numberOf(db, "PRAGMA secure_delete=FAST") == kFast;
}

std::int64_t logFileBytes(sqlite3* db) {
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || log == nullptr ||
      log->pMethods == nullptr) {
    return 0;
  }
  sqlite3_int64 size = 0;
  return log->pMethods->xFileSize(log, &size) == SQLITE_OK ? size : 0;
}

namespace {

// The log's header as every connection shares it in the log's index: two
// copies of 48 bytes, equal while no writer is changing them; the version
// of the index's layout at byte 0, the page size at byte 14 (1 for 65536)
// and the number of the last committed frame at byte 16, in the machine's
// own byte order; after them, the number of the last frame a checkpoint
// has copied into the database file. Only a header of the version the
// linked engine writes is read by these offsets: another layout would put
// other numbers there, and the log would be cut through committed work.
constexpr int kIndexHeaderBytes = 48;
constexpr std::uint32_t kIndexVersion = 3007000;
constexpr int kIndexRegionBytes = 32768;
constexpr std::int64_t kLogHeaderBytes = 32;
constexpr std::int64_t kFrameHeaderBytes = 24;

struct LogIndexHeader {
  std::int64_t pageSize = 0;
  std::uint32_t lastFrame = 0;   // the last committed frame
  std::uint32_t copiedFrame = 0;  // the last frame a checkpoint copied into the file
};

// The shared header of db's log as the index holds it; false when it cannot
// be read or a writer is changing it.
bool readLogIndexHeader(sqlite3* db, LogIndexHeader* out) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr || file->pMethods->iVersion < 2 || file->pMethods->xShmMap == nullptr) {
    return false;
  }
  void volatile* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, kIndexRegionBytes, 0, &region) != SQLITE_OK || region == nullptr) return false;
  const auto* index = static_cast<const unsigned char*>(const_cast<const void*>(region));
  unsigned char header[2][kIndexHeaderBytes];
  std::memcpy(header, index, sizeof header);
  if (std::memcmp(header[0], header[1], kIndexHeaderBytes) != 0 || header[0][12] == 0) return false;
  std::uint32_t version = 0;
  std::uint16_t pageField = 0;
  std::memcpy(&version, header[0], sizeof version);
  if (version != kIndexVersion) return false;
  std::memcpy(&pageField, header[0] + 14, sizeof pageField);
  std::memcpy(&out->lastFrame, header[0] + 16, sizeof out->lastFrame);
  // The checkpoint's progress follows the two copies of the header.
  std::memcpy(&out->copiedFrame, index + sizeof header, sizeof out->copiedFrame);
  out->pageSize = pageField == 1 ? 65536 : pageField;
  return out->pageSize >= 512;
}

// Where the log's committed frames end, read under the write lock; -1 when
// it cannot be told.
std::int64_t committedLogEnd(sqlite3* db) {
  LogIndexHeader header;
  if (!readLogIndexHeader(db, &header)) return -1;
  return kLogHeaderBytes + static_cast<std::int64_t>(header.lastFrame) * (header.pageSize + kFrameHeaderBytes);
}

// Gives back the room a rolled-back write left in the log after its last
// committed frame: a checkpoint needs room in the database file, which a
// full disk may not have until then. Under the write lock, so that no
// writer adds frames meanwhile.
void trimUncommitted(sqlite3* db) {
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
  sqlite3_file* log = nullptr;
  // Beginning, the transaction read the shared header afresh.
  std::int64_t end = committedLogEnd(db);
  sqlite3_int64 size = 0;
  if (end >= kLogHeaderBytes && sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK &&
      log != nullptr && log->pMethods != nullptr && log->pMethods->xFileSize(log, &size) == SQLITE_OK && size > end) {
    (void)log->pMethods->xTruncate(log, end);
  }
  (void)sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

LogCut cutLog(sqlite3* db, LockWait* busyWait, std::chrono::milliseconds wait) {
  // Another connection at work keeps the log: without a wait the cut is
  // refused at once, and the next transaction's end tries again.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + wait;
  auto left = [end] { return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()); };
  LockWait others(static_cast<int>(wait.count()));
  sqlite3_busy_handler(db, &LockWait::busyHandler, &others);
  trimUncommitted(db);
  // A checkpoint another connection runs meanwhile (each commit of a long
  // log starts one) refuses this one at once, without the busy handler: it
  // is tried again after a pause until the wait is over.
  std::minstd_rand draws(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
  int rc = SQLITE_BUSY;
  for (int tries = 0;; ++tries) {
    others.setTimeoutMs(static_cast<int>(left().count()));
    rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_BUSY || left().count() <= 0) break;
    std::this_thread::sleep_for(std::min<Clock::duration>(LockWait::pause(tries, draws()), end - Clock::now()));
  }
  sqlite3_busy_handler(db, &LockWait::busyHandler, busyWait);
  if (rc == SQLITE_OK) return LogCut::kCut;
  return (rc & 0xff) == SQLITE_FULL ? LogCut::kNoRoom : LogCut::kKept;
}

std::int64_t committedLogBytes(sqlite3* db) {
  std::int64_t end = committedLogEnd(db);
  return end >= 0 ? end : logFileBytes(db);
}

std::int64_t uncopiedLogBytes(sqlite3* db) {
  LogIndexHeader header;
  if (!readLogIndexHeader(db, &header)) return logFileBytes(db);
  std::int64_t frames = header.lastFrame > header.copiedFrame ? header.lastFrame - header.copiedFrame : 0;
  return frames * header.pageSize;
}

std::int64_t freePageBytes(sqlite3* db) {
  std::int64_t pages = numberOf(db, "PRAGMA main.freelist_count");
  std::int64_t pageSize = numberOf(db, "PRAGMA main.page_size");
  return pages > 0 && pageSize > 0 ? pages * pageSize : 0;
}

}  // namespace zqplatform
