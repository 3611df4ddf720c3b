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
// of the index's layout at byte 0, the page size at byte 14 (1 for 65536),
// the number of the last committed frame at byte 16 and the database's
// size in pages as that commit left it at byte 20, in the machine's own
// byte order; after them, the checkpoint's own part: the number of the
// last frame a checkpoint has copied into the database file, the readers'
// marks and locks, and the number of the last frame the checkpoint running
// (or the last one) set out to copy, set before it copies anything. Only a
// header of the version the
// linked engine writes is read by these offsets: another layout would put
// other numbers there, and the log would be cut through committed work.
constexpr int kIndexHeaderBytes = 48;
constexpr std::uint32_t kIndexVersion = 3007000;
constexpr int kIndexRegionBytes = 32768;
constexpr std::int64_t kLogHeaderBytes = 32;
constexpr std::int64_t kFrameHeaderBytes = 24;
// Where the checkpoint's part of the index puts the frame a copy set out to
// reach, from that part's start (after its copied frame, five readers'
// marks and eight locks' bytes).
constexpr int kCopyTargetOffset = 32;

struct LogIndexHeader {
  std::int64_t pageSize = 0;
  std::uint32_t lastFrame = 0;   // the last committed frame
  std::uint32_t pages = 0;       // the database's pages as of that frame's commit
  std::uint32_t copiedFrame = 0;  // the last frame a checkpoint copied into the file
  std::uint32_t copyTarget = 0;   // the last frame the latest checkpoint set out to copy
};

// The shared header of the log of the database file `file` as the index
// holds it, through the file's own methods only; false when it cannot be
// read or a writer is changing it.
bool readLogIndexHeader(sqlite3_file* file, LogIndexHeader* out) {
  if (file == nullptr || file->pMethods == nullptr || file->pMethods->iVersion < 2 ||
      file->pMethods->xShmMap == nullptr) {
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
  std::memcpy(&out->pages, header[0] + 20, sizeof out->pages);
  // The checkpoint's progress follows the two copies of the header.
  std::memcpy(&out->copiedFrame, index + sizeof header, sizeof out->copiedFrame);
  std::memcpy(&out->copyTarget, index + sizeof header + kCopyTargetOffset, sizeof out->copyTarget);
  out->pageSize = pageField == 1 ? 65536 : pageField;
  return out->pageSize >= 512;
}

// The same for db's main file.
bool readLogIndexHeader(sqlite3* db, LogIndexHeader* out) {
  sqlite3_file* file = nullptr;
  return sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
         readLogIndexHeader(file, out);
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

// Whether a copy of db's log under way is one besideCopy lets a writer
// append beside; nullopt when no copy is seen under way (none set out to
// reach further than what is copied: none runs, or one has just begun and
// is still sorting the log's frames, about a millisecond for every
// 100 MB). Read while another connection holds the checkpoint's lock: a
// copy left unfinished by a full disk or a killed process also leaves its
// target ahead of what is copied. What a copy has copied is recorded only
// when it ends, so while it runs copiedFrame is where it set out from.
std::optional<bool> copyAllowed(sqlite3* db, const BesideCopy& besideCopy) {
  LogIndexHeader header;
  if (!readLogIndexHeader(db, &header) || header.copiedFrame >= header.copyTarget ||
      header.copyTarget > header.lastFrame) {
    return std::nullopt;
  }
  const std::int64_t pastCopy = static_cast<std::int64_t>(header.lastFrame - header.copyTarget) * header.pageSize;
  const std::int64_t log = kLogHeaderBytes + static_cast<std::int64_t>(header.lastFrame) * (header.pageSize + kFrameHeaderBytes);
  return pastCopy <= besideCopy.pastCopy && (header.copiedFrame == 0 || log <= besideCopy.longestLog);
}

// A checkpoint of db's log in mode; frames tells whether it ran (-1 when
// another connection holds the checkpoint's lock, copying the log).
int checkpoint(sqlite3* db, int mode, int* frames) {
  *frames = -1;
  return sqlite3_wal_checkpoint_v2(db, "main", mode, frames, nullptr);
}

}  // namespace

void copyLog(sqlite3* db) {
  int frames = 0;
  (void)checkpoint(db, SQLITE_CHECKPOINT_PASSIVE, &frames);
}

bool copyUnderWay(sqlite3* db) {
  LogIndexHeader header;
  return readLogIndexHeader(db, &header) && header.copiedFrame < header.copyTarget &&
         header.copyTarget <= header.lastFrame;
}

std::optional<LogCopied> copyLogAsFar(sqlite3* db) {
  int frames = -1, copied = -1;
  const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
  if (rc != SQLITE_OK || frames < 0 || copied < 0) return std::nullopt;
  return LogCopied{.frames = copied, .whole = copied == frames};
}

LogCut cutLog(sqlite3* db, LockWait* busyWait, std::chrono::milliseconds wait,
              std::optional<BesideCopy> besideCopy) {
  // Another connection at work keeps the log: without a wait the cut is
  // refused at once, and the next transaction's end tries again.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + wait;
  auto left = [end] { return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()); };
  LockWait others(static_cast<int>(wait.count()));
  sqlite3_busy_handler(db, &LockWait::busyHandler, &others);
  trimUncommitted(db);
  // The copy first, which lets writers append meanwhile: the cut that
  // follows keeps them out while it copies what is left and cuts.
  copyLog(db);
  // A checkpoint another connection runs meanwhile (each commit of a long
  // log starts one after it lets its turn go) refuses this one at once,
  // without the busy handler: it is tried again after a pause until the
  // wait is over, unless it is a copy the caller leaves to its connection.
  // A copy that has not shown how far it goes yet is looked at again after
  // the shortest pause: it shows that within a few milliseconds.
  std::minstd_rand draws(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
  int rc = SQLITE_BUSY;
  bool copying = false;
  bool anotherCopies = false;
  for (int looks = 0;;) {
    others.setTimeoutMs(static_cast<int>(left().count()));
    int frames = 0;
    rc = checkpoint(db, SQLITE_CHECKPOINT_TRUNCATE, &frames);
    anotherCopies = rc == SQLITE_BUSY && frames < 0 && besideCopy;
    const std::optional<bool> allowed = anotherCopies ? copyAllowed(db, *besideCopy) : std::nullopt;
    copying = allowed.value_or(false);
    if (rc != SQLITE_BUSY || copying || left().count() <= 0) break;
    const int pauseLooks = anotherCopies && !allowed ? 0 : looks++;
    std::this_thread::sleep_for(std::min<Clock::duration>(LockWait::pause(pauseLooks, draws()), end - Clock::now()));
  }
  sqlite3_busy_handler(db, &LockWait::busyHandler, busyWait);
  if (rc == SQLITE_OK) return LogCut::kCut;
  if (copying) return LogCut::kCopying;
  if (anotherCopies) return LogCut::kAnotherCopies;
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

std::int64_t copyGrowthBytes(sqlite3_file* databaseFile) {
  LogIndexHeader header;
  sqlite3_int64 size = 0;
  if (!readLogIndexHeader(databaseFile, &header) || databaseFile->pMethods->xFileSize(databaseFile, &size) != SQLITE_OK)
    return -1;
  return std::max<std::int64_t>(static_cast<std::int64_t>(header.pages) * header.pageSize - size, 0);
}

std::int64_t freePageBytes(sqlite3* db) {
  std::int64_t pages = numberOf(db, "PRAGMA main.freelist_count");
  std::int64_t pageSize = numberOf(db, "PRAGMA main.page_size");
  return pages > 0 && pageSize > 0 ? pages * pageSize : 0;
}

}  // namespace zqplatform
