#include "platform/common/StoreRoom.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>

#include "platform/common/LockWait.h"
#include "platform/common/StoreLog.h"
#include "platform/common/StoreLogFiles.h"

namespace zqplatform {

namespace {

constexpr const char* kName = "zq-store-room";
// A file control of the layer's own: gives a database file its
// connection's StoreRoom.
constexpr int kWatchOp = 0x5A515201;
// Room beside the layer's file for the file of whatever file system lies
// below when a file is opened (a test's layer may lie between the layer
// and the engine's own).
constexpr int kRoomForBelow = 1024;
// The lock of the log's index that a checkpoint holds while it copies the
// log into the file, as the engine numbers the index's locks.
constexpr int kCheckpointLock = 1;

// The layer's file: its methods, then the file of the file system below.
struct RoomFile {
  sqlite3_file base;
  sqlite3_file* real;
  RoomFile* database;  // a log's database file, else null
  StoreRoom* room;     // a database file's connection's room, once watched
  // A database file's name, and whether its connection reads only, making
  // no log file (opened with the engine's readonly_shm: StoreOpening.h).
  const char* name;
  bool makesNoLog;
  // A database file's owner, whose log files alone it uses
  // (StoreLogFiles.h), and whether its index was checked since mapped.
  StoreOwner owner;
  bool indexChecked;
};

// How a database file's connection uses its log files.
LogFileUse logUseOf(const RoomFile& database) { return database.makesNoLog ? LogFileUse::kRead : LogFileUse::kWrite; }

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<RoomFile*>(file)->real; }
const sqlite3_io_methods& below(sqlite3_file* file) { return *realOf(file)->pMethods; }

// The file system below: the process's default one when the file is opened.
sqlite3_vfs* fileSystemBelow() { return sqlite3_vfs_find(nullptr); }

// What the database file must grow by to take its log's committed pages;
// where the log's index cannot be read, the log's length (each of its pages
// may be a new one).
std::int64_t copyGrowth(RoomFile* database, sqlite3_file* log) {
  std::int64_t growth = copyGrowthBytes(database->real);
  sqlite3_int64 size = 0;
  if (growth < 0) growth = below(log).xFileSize(realOf(log), &size) == SQLITE_OK ? size : 0;
  return growth;
}

int writeFile(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  RoomFile* database = reinterpret_cast<RoomFile*>(file)->database;
  if (database != nullptr && database->room != nullptr) {
    StoreRoom* room = database->room;
    const std::int64_t growth = room->holdsRoomForCopy() ? copyGrowth(database, file) : 0;
    if (!room->takeLogWrite(amount, offset, growth)) return SQLITE_FULL;
  }
  return below(file).xWrite(realOf(file), data, amount, offset);
}

int closeFile(sqlite3_file* file) {
  auto* self = reinterpret_cast<RoomFile*>(file);
  int rc = self->real->pMethods->xClose(self->real);
  self->~RoomFile();
  return rc;
}

int controlFile(sqlite3_file* file, int op, void* arg) {
  if (op == kWatchOp) {
    reinterpret_cast<RoomFile*>(file)->room = static_cast<StoreRoom*>(arg);
    return SQLITE_OK;
  }
  return below(file).xFileControl(realOf(file), op, arg);
}

const sqlite3_io_methods methods = {
    3,
    closeFile,
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
      return below(f).xRead(realOf(f), data, amount, offset);
    },
    writeFile,
    [](sqlite3_file* f, sqlite3_int64 size) { return below(f).xTruncate(realOf(f), size); },
    [](sqlite3_file* f, int flags) { return below(f).xSync(realOf(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return below(f).xFileSize(realOf(f), size); },
    [](sqlite3_file* f, int lock) { return below(f).xLock(realOf(f), lock); },
    [](sqlite3_file* f, int lock) { return below(f).xUnlock(realOf(f), lock); },
    [](sqlite3_file* f, int* out) { return below(f).xCheckReservedLock(realOf(f), out); },
    controlFile,
    [](sqlite3_file* f) { return below(f).xSectorSize(realOf(f)); },
    [](sqlite3_file* f) { return below(f).xDeviceCharacteristics(realOf(f)); },
    [](sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
      if (below(f).iVersion < 2) return SQLITE_IOERR_SHMMAP;
      auto* self = reinterpret_cast<RoomFile*>(f);
      // The engine opens the index at its first mapping: the owner's, or
      // made here, or none (one that reads only reads none that is not
      // there).
      if (!self->indexChecked && self->name != nullptr) {
        const LogFileCheck index = checkLogFile(std::string(self->name) + "-shm", self->owner, logUseOf(*self));
        if (index.state == LogFileCheck::State::kRefused ||
            (index.state == LogFileCheck::State::kAbsent && !self->makesNoLog)) {
          return SQLITE_CANTOPEN;
        }
        self->indexChecked = true;
      }
      return below(f).xShmMap(realOf(f), page, pageSize, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
      if (below(f).iVersion < 2) return SQLITE_IOERR_SHMLOCK;
      const int rc = below(f).xShmLock(realOf(f), offset, n, flags);
      StoreRoom* room = reinterpret_cast<RoomFile*>(f)->room;
      if (rc == SQLITE_OK && room != nullptr && offset == kCheckpointLock && n == 1 &&
          flags == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE)) {
        room->tookCheckpointLock();
      }
      return rc;
    },
    [](sqlite3_file* f) {
      if (below(f).iVersion >= 2) below(f).xShmBarrier(realOf(f));
    },
    [](sqlite3_file* f, int remove) {
      // Mapped again, the index is opened again.
      reinterpret_cast<RoomFile*>(f)->indexChecked = false;
      return below(f).iVersion < 2 ? SQLITE_OK : below(f).xShmUnmap(realOf(f), remove);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
      if (below(f).iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
      }
      return below(f).xFetch(realOf(f), offset, amount, out);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
      return below(f).iVersion < 3 ? SQLITE_OK : below(f).xUnfetch(realOf(f), offset, page);
    },
};

sqlite3_vfs layer;

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  sqlite3_vfs* base = fileSystemBelow();
  file->pMethods = nullptr;
  if (base == nullptr || base == &layer || base->szOsFile > layer.szOsFile - static_cast<int>(sizeof(RoomFile))) {
    return SQLITE_CANTOPEN;
  }
  auto* self = new (file) RoomFile{};
  self->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(RoomFile));
  RoomFile* database = nullptr;
  if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && name != nullptr) {
    self->name = name;
    self->makesNoLog = sqlite3_uri_boolean(name, "readonly_shm", 0) != 0;
  } else if ((flags & SQLITE_OPEN_WAL) != 0 && name != nullptr) {
    sqlite3_file* opened = sqlite3_database_file_object(name);
    if (opened != nullptr && opened->pMethods == &methods) database = reinterpret_cast<RoomFile*>(opened);
  }
  if (database != nullptr) {
    const LogFileCheck log = checkLogFile(name, database->owner, logUseOf(*database));
    if (log.state == LogFileCheck::State::kRefused) {
      self->~RoomFile();
      return SQLITE_CANTOPEN;
    }
    // Only a log that is there is opened: the owner's, or made by the check.
    if (log.state == LogFileCheck::State::kAbsent) flags &= ~SQLITE_OPEN_CREATE;
    // Only a log that is there is read; none is made.
    if (database->makesNoLog) flags = (flags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
  }
  int rc = base->xOpen(base, name, self->real, flags, outFlags);
  if (rc != SQLITE_OK || self->real->pMethods == nullptr) {
    if (self->real->pMethods != nullptr) self->real->pMethods->xClose(self->real);
    self->~RoomFile();
    file->pMethods = nullptr;
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  self->database = database;
  if (self->name != nullptr) self->owner = storeOwnerOf(self->name);
  self->base.pMethods = &methods;
  return SQLITE_OK;
}

bool setUpLayer() {
  sqlite3_vfs* base = fileSystemBelow();
  if (base == nullptr || base->iVersion < 3) return false;
  layer = *base;
  layer.iVersion = 3;
  layer.zName = kName;
  layer.szOsFile = static_cast<int>(sizeof(RoomFile)) + base->szOsFile + kRoomForBelow;
  layer.pNext = nullptr;
  layer.pAppData = nullptr;
  layer.xOpen = openFile;
  layer.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
    return fileSystemBelow()->xDelete(fileSystemBelow(), name, sync);
  };
  layer.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
    return fileSystemBelow()->xAccess(fileSystemBelow(), name, flags, out);
  };
  layer.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
    return fileSystemBelow()->xFullPathname(fileSystemBelow(), name, size, out);
  };
  layer.xDlOpen = [](sqlite3_vfs*, const char* name) { return fileSystemBelow()->xDlOpen(fileSystemBelow(), name); };
  layer.xDlError = [](sqlite3_vfs*, int size, char* out) { fileSystemBelow()->xDlError(fileSystemBelow(), size, out); };
  layer.xDlSym = [](sqlite3_vfs*, void* handle, const char* symbol) {
    return fileSystemBelow()->xDlSym(fileSystemBelow(), handle, symbol);
  };
  layer.xDlClose = [](sqlite3_vfs*, void* handle) { fileSystemBelow()->xDlClose(fileSystemBelow(), handle); };
  layer.xRandomness = [](sqlite3_vfs*, int size, char* out) {
    return fileSystemBelow()->xRandomness(fileSystemBelow(), size, out);
  };
  layer.xSleep = [](sqlite3_vfs*, int micros) { return fileSystemBelow()->xSleep(fileSystemBelow(), micros); };
  layer.xCurrentTime = [](sqlite3_vfs*, double* now) {
    return fileSystemBelow()->xCurrentTime(fileSystemBelow(), now);
  };
  layer.xGetLastError = [](sqlite3_vfs*, int size, char* out) {
    return fileSystemBelow()->xGetLastError(fileSystemBelow(), size, out);
  };
  layer.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* now) {
    return fileSystemBelow()->xCurrentTimeInt64(fileSystemBelow(), now);
  };
  // The engine's own system calls stay where they are.
  layer.xSetSystemCall = nullptr;
  layer.xGetSystemCall = nullptr;
  layer.xNextSystemCall = nullptr;
  return sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
}

}  // namespace

const char* StoreRoom::fileSystem() {
  static const bool ready = setUpLayer();
  return ready ? kName : nullptr;
}

bool StoreRoom::watch(sqlite3* db, std::function<std::int64_t()> freePages) {
  db_ = db;
  freePages_ = freePages ? std::move(freePages) : [db] { return freePageBytes(db); };
  watching_ = sqlite3_file_control(db, "main", kWatchOp, this) == SQLITE_OK;
  knownLogEnd_ = logFileBytes(db);
  return watching_;
}

std::int64_t StoreRoom::logBytes() const {
  if (!watching_) return logFileBytes(db_);
  return std::max(committedLogBytes(db_), knownLogEnd_);
}

bool StoreRoom::logPastLimit() const { return db_ != nullptr && logBytes() > kLogSizeLimit; }

LogCut StoreRoom::cut(LockWait* busyWait, std::chrono::milliseconds wait, std::optional<BesideCopy> besideCopy) {
  const LogCut cut = cutLog(db_, busyWait, wait, besideCopy);
  knownLogEnd_ = logFileBytes(db_);
  return cut;
}

void StoreRoom::cutLongLog(LockWait* busyWait, bool copyOwed, std::function<void()> copyBegun) {
  copyBegun_ = std::move(copyBegun);
  if (logPastLimit()) {
    cut(busyWait, {});
  } else if (copyOwed && db_ != nullptr) {
    copyLog(db_);
  }
  copyBegun_ = nullptr;
}

void StoreRoom::tookCheckpointLock() {
  if (copyBegun_) std::exchange(copyBegun_, nullptr)();
}

StoreRoom::LogHold StoreRoom::cutHeldLog(LockWait* busyWait) {
  if (db_ == nullptr) return LogHold::kNone;
  logHeld_ = logBytes() > kHeldLogLimit;
  if (!*logHeld_) return LogHold::kNone;
  // A log another connection is copying, so far that no reader can keep
  // an older state of it, is long only until that copy ends: the writer
  // that copies cuts it then, or the next one to end. Past kCopiedLogLimit
  // the writer appends beside a copy only where it set out from the log's
  // start (a large commit's, just after the log was cut); any other it
  // waits for, as long as it waits for the write lock, and cuts the log
  // itself (see BesideCopy).
  heldBy_ = cut(busyWait, kHeldLogTry, BesideCopy{.pastCopy = kHeldLogLimit, .longestLog = kCopiedLogLimit});
  logHeld_ = heldBy_ != LogCut::kCopying && logBytes() > kHeldLogLimit;
  if (!*logHeld_) return LogHold::kNone;
  switch (heldBy_) {
    case LogCut::kNoRoom:
      return LogHold::kNoRoom;
    case LogCut::kAnotherCopies:
      return copyUnderWay(db_) ? LogHold::kCopy : LogHold::kCheckpoint;
    default:
      return LogHold::kReaders;
  }
}

StoreRoom::Refusal StoreRoom::lookBeforeAdding(std::int64_t bytes) {
  refused_ = Refusal::kNone;
  if (db_ == nullptr) return refused_;
  // A log a reader holds is bounded whatever the reserve: with none kept,
  // it would otherwise grow until the disk is full.
  if (logHeld_ ? *logHeld_ : logBytes() > kHeldLogLimit) {
    refused_ = !logHeld_                     ? Refusal::kLogUncut
               : heldBy_ == LogCut::kNoRoom ? Refusal::kLogNoRoom
                                            : Refusal::kHeldLog;
    return refused_;
  }
  if (reserve_ <= 0) return refused_;
  auto held = [this] { return freePages_() - uncopiedLogBytes(db_) - transactionLog_; };
  if (!check_->fits(reserve_, 2 * bytes, held)) refused_ = Refusal::kReserve;
  return refused_;
}

std::int64_t StoreRoom::copyRoomLeft(std::int64_t growth, std::int64_t bytes) {
  // The log takes bytes now; its copy may need them again in the file,
  // with every page the transaction wrote before.
  const std::int64_t copy = growth + transactionLog_ + bytes;
  const auto now = std::chrono::steady_clock::now();
  CopyRoomReading& read = copyReading_;
  if (read.free < 0 || now - read.at >= RoomCheck::kInterval ||
      read.free - read.spent - bytes - copy - kCopyMargin < kCopyRoomNear) {
    read = CopyRoomReading{.free = freeBytesBeside(path_), .spent = 0, .at = now};
  }
  // A file system that cannot say how much room it has holds nothing back.
  if (read.free < 0) return kCopyRoomNear;
  copyNeed_ = copy;
  copyLeft_ = read.free - read.spent - bytes;
  return copyLeft_ - copyNeed_ - kCopyMargin;
}

void StoreRoom::keepRoomForCopy(LockWait* busyWait) {
  copyHeld_ = true;
  sqlite3_file* file = nullptr;
  if (db_ == nullptr || !watching_ || sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK)
    return;
  const std::int64_t growth = copyGrowthBytes(file);
  // Read afresh for every transaction: other programs may have written.
  copyReading_.free = -1;
  if (copyRoomLeft(growth < 0 ? logFileBytes(db_) : growth, 0) >= kCopyRoomNear) return;
  // Near the bound, a log no reader keeps is copied and cut now: the room
  // kept for it is there. The transaction's writes are then held by
  // nothing but the disk (and an add's reserve).
  copyHeld_ = cut(busyWait, {}) != LogCut::kCut;
  copyReading_.free = -1;
}

bool StoreRoom::takeLogWrite(std::int64_t bytes, std::int64_t offset, std::int64_t growth) {
  if (copyHeld_ && copyRoomLeft(growth, bytes) < 0) {
    refused_ = Refusal::kCopyRoom;
    return false;
  }
  if (copyHeld_) copyReading_.spent += bytes;
  // The log now, and the copy of it into the file later.
  if (check_->spend(2 * bytes, use_ == Use::kAdds ? reserve_ : 0)) {
    transactionLog_ += bytes;
    knownLogEnd_ = std::max(knownLogEnd_, offset + bytes);
    return true;
  }
  refused_ = Refusal::kReserve;
  return false;
}

std::string StoreRoom::refusalText(const std::string& reserveName) const {
  const std::string reserve = reserveName + " " + std::to_string(reserve_);
  const std::string limit = std::to_string(kHeldLogLimit);
  switch (refused_) {
    case Refusal::kNone:
      break;
    case Refusal::kReserve:
      return "free space below " + reserve + ", kept for gets";
    case Refusal::kHeldLog:
      return "the write-ahead log is past " + limit +
             " bytes while another connection reads an older state: writes that add are refused until that read"
             " ends, whatever the room (" + reserve + "); gets, deletes and back-outs go on";
    case Refusal::kLogNoRoom:
      return "the write-ahead log of " + std::to_string(logBytes()) +
             " bytes cannot be copied into the file for lack of room (" + std::to_string(freeBytesBeside(path_)) +
             " bytes free, " + reserve + "): writes that add wait until the disk has room for it";
    case Refusal::kCopyRoom:
      return "the write-ahead log cannot be cut back while another connection reads an older state, and copying it"
             " into the file then needs " + std::to_string(copyNeed_) + " bytes of room with " +
             std::to_string(kCopyMargin) + " more kept: this write would leave " + std::to_string(copyLeft_) +
             " bytes free; writes are refused until that read ends and the log is cut back";
    case Refusal::kLogUncut:
      return "the write-ahead log is past " + limit +
             " bytes, and a transaction begun by a read or a delete cannot cut it back: writes that add are taken"
             " in a transaction that begins with them";
  }
  return std::string();
}

}  // namespace zqplatform
