/*
 * Wraps SQLite's default file system in a layer and registers it as the default, so that databases
 * opened afterwards without naming another go through it. openFile places a File in front of the
 * engine's own file object, and the methods pass each call on to that object, first asking grows()
 * and refuse() where a file may need room. The FullDisk object only turns switches: the full flag,
 * the hold on writes and the counters are shared by the whole process and read by whichever thread
 * runs the engine.
 */
#include "testsupport/FullDisk.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include "platform/common/FreeSpace.h"

namespace zqtest {

namespace {

constexpr const char* kName = "zq-full-disk";

sqlite3_vfs* own = nullptr;  // the engine's file system underneath
sqlite3_vfs layer;
std::atomic<bool> full{false};
std::atomic<int> refused{0};
std::atomic<long long> reportedFree{0};

// Writes into database files held by the test, and those waiting.
std::mutex heldMutex;
std::condition_variable heldEnd;
bool holding = false;
int waiting = 0;

// When nothing is held the predicate is true at once and the mutex is never released between the
// two counts, so writeWaiting() sees only writes that really sleep here.
void waitWhileHeld() {
  std::unique_lock<std::mutex> lock(heldMutex);
  ++waiting;
  heldEnd.wait(lock, [] { return !holding; });
  --waiting;
}

// The layer's file: its methods, then the engine's own file.
struct File {
  // base has to come first: the engine knows the file by this address and finds its methods there,
  // and the methods cast the same pointer back to File.
  sqlite3_file base;
  sqlite3_file* real;
  std::string sharedIndex;  // the shared-memory index's file of a database file
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

// Counts a refusal as it makes one, so callers ask it last, after finding that the call needs new
// room.
bool refuse() {
  if (!full) return false;
  ++refused;

  return true;
}

// In a file of 4096 bytes, a write of 4096 at offset 0 ends at 4096 and does not grow it; the same
// write at offset 4096 ends at 8192 and does. A size that cannot be read counts as growth.
bool grows(sqlite3_file* file, sqlite3_int64 end) {
  sqlite3_int64 size = 0;
  return realOf(file)->pMethods->xFileSize(realOf(file), &size) != SQLITE_OK || end > size;
}

// The room each shared-memory index file holds: the most it has had since
// it was made. The engine cuts the file short when the first connection
// maps it and then grows it again; the room it gave back is still there
// for it on a full disk. The room of a file removed (by the engine when the
// last connection closes, or by hand) goes to whoever writes next: one
// missing when a connection opens its database file has none (the store's
// opening makes it again, empty, before the engine maps it).
std::mutex indexMutex;
std::map<std::string, sqlite3_int64> indexRooms;

// Brings the record up to date and returns it. An index seen at 32768 bytes and then cut to 0
// still has 32768 of room; once its file is found missing, the room is 0.
sqlite3_int64 indexRoom(sqlite3_file* file) {
  const std::string& path = reinterpret_cast<File*>(file)->sharedIndex;
  struct stat index {};
  bool there = ::stat(path.c_str(), &index) == 0;
  std::lock_guard<std::mutex> lock(indexMutex);
  sqlite3_int64& room = indexRooms[path];
  if (!there) room = 0;
  if (there && index.st_size > room) room = index.st_size;
  return room;
}

void forgetIndexRoom(sqlite3_file* file) {
  std::lock_guard<std::mutex> lock(indexMutex);
  indexRooms.erase(reinterpret_cast<File*>(file)->sharedIndex);
}

// The engine owns the memory and knows nothing of the string in File, so the destructor is called
// by hand, after the real file is closed through it.
int closeFile(sqlite3_file* file) {
  auto* self = reinterpret_cast<File*>(file);
  int rc = self->real->pMethods->xClose(self->real);
  self->~File();
  return rc;
}

// The entries follow the order of sqlite3_io_methods. The 3 tells the engine that the
// shared-memory methods and the fetch pair at the end are present.
sqlite3_io_methods methods = {
    3,
    closeFile,
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
      return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
    },
    [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
      // Only database files have a sharedIndex, so writes to logs and journals never wait. The
      // wait comes before the check for room, so a write let go meets the disk as it is then.
      if (!reinterpret_cast<File*>(f)->sharedIndex.empty()) waitWhileHeld();
      if (grows(f, offset + amount) && refuse()) return SQLITE_FULL;
      return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
    },
    [](sqlite3_file* f, sqlite3_int64 size) {
      if (grows(f, size) && refuse()) return SQLITE_FULL;
      return realOf(f)->pMethods->xTruncate(realOf(f), size);
    },
    [](sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); },
    [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); },
    [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); },
    [](sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); },
    [](sqlite3_file* f, int op, void* arg) {
      // op is tested first because arg points to a size only for this operation. The hint
      // announces how long the file will become, so a full disk can refuse it before any write.
      if (op == SQLITE_FCNTL_SIZE_HINT && grows(f, *static_cast<sqlite3_int64*>(arg)) && refuse()) return SQLITE_FULL;
      return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
    },
    [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
    [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
    [](sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
      // Pages count from 0: with pages of 32768 bytes, page 0 needs 32768 and page 1 needs 65536.
      // Without extend the engine only asks for a page that exists, which takes no room.
      if (static_cast<sqlite3_int64>(page + 1) * pageSize > indexRoom(f) && extend && refuse()) {
        return SQLITE_IOERR_SHMSIZE;
      }
      int rc = realOf(f)->pMethods->xShmMap(realOf(f), page, pageSize, extend, out);
      // Measured again so that growth made by this call is on record before the file can be cut
      // short.
      indexRoom(f);
      return rc;
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
      return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
    },
    [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); },
    [](sqlite3_file* f, int remove) {
      if (remove) forgetIndexRoom(f);
      return realOf(f)->pMethods->xShmUnmap(realOf(f), remove);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
      return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
      return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
    },
};

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* self = new (file) File{};
  // The engine allocates szOsFile bytes for each file, which the constructor sets to hold both
  // objects: File, then the real one right behind it.
  self->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
  if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && name != nullptr) {
    self->sharedIndex = std::string(name) + "-shm";
    (void)indexRoom(file);
  }
  int rc = own->xOpen(own, name, self->real, flags, outFlags);
  // A null pMethods tells the engine that there is nothing to close, so whatever the real open
  // left open must be closed here.
  if (rc != SQLITE_OK || self->real->pMethods == nullptr) {
    if (self->real->pMethods != nullptr) self->real->pMethods->xClose(self->real);
    self->~File();
    file->pMethods = nullptr;
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  self->base.pMethods = &methods;
  return SQLITE_OK;
}

}  // namespace

FullDisk::FullDisk() {
  full = false;
  refused = 0;
  // Filled in once for the process; later objects register the same layer again. own is looked up
  // before the layer is registered, otherwise the layer could find itself and call itself without
  // end.
  if (own == nullptr) {
    own = sqlite3_vfs_find(nullptr);
    // The system-call methods passed on below belong to version 3 of the interface; with an older
    // one the constructor leaves ok_ false.
    if (own == nullptr || own->iVersion < 3) return;
    layer = *own;
    layer.zName = kName;
    layer.szOsFile = static_cast<int>(sizeof(File)) + own->szOsFile;
    layer.pNext = nullptr;
    layer.pAppData = nullptr;
    layer.xOpen = openFile;
    layer.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return own->xDelete(own, name, sync); };
    layer.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
      return own->xAccess(own, name, flags, out);
    };
    layer.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
      return own->xFullPathname(own, name, size, out);
    };
    layer.xDlOpen = [](sqlite3_vfs*, const char* name) { return own->xDlOpen(own, name); };
    layer.xDlError = [](sqlite3_vfs*, int size, char* out) { own->xDlError(own, size, out); };
    layer.xDlSym = [](sqlite3_vfs*, void* handle, const char* symbol) { return own->xDlSym(own, handle, symbol); };
    layer.xDlClose = [](sqlite3_vfs*, void* handle) { own->xDlClose(own, handle); };
    layer.xRandomness = [](sqlite3_vfs*, int size, char* out) { return own->xRandomness(own, size, out); };
    layer.xSleep = [](sqlite3_vfs*, int micros) { return own->xSleep(own, micros); };
    layer.xCurrentTime = [](sqlite3_vfs*, double* now) { return own->xCurrentTime(own, now); };
    layer.xGetLastError = [](sqlite3_vfs*, int size, char* out) { return own->xGetLastError(own, size, out); };
    layer.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* now) { return own->xCurrentTimeInt64(own, now); };
    layer.xSetSystemCall = [](sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
      return own->xSetSystemCall(own, name, call);
    };
    layer.xGetSystemCall = [](sqlite3_vfs*, const char* name) { return own->xGetSystemCall(own, name); };
    layer.xNextSystemCall = [](sqlite3_vfs*, const char* name) { return own->xNextSystemCall(own, name); };
  }
  // The 1 makes the layer the default.
  ok_ = sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
}

FullDisk::~FullDisk() {
  full = false;
  // A writer still asleep would otherwise have nobody left to wake it.
  letWritesGo();
  zqplatform::setFreeSpaceProbe(nullptr);
  if (ok_) sqlite3_vfs_unregister(&layer);  // the engine's own is the default again
  if (own != nullptr && sqlite3_vfs_find(nullptr) != own) sqlite3_vfs_register(own, 1);
}

void FullDisk::fill() { full = true; }
void FullDisk::clear() { full = false; }
int FullDisk::refusals() const { return refused; }

void FullDisk::holdWrites() {
  std::lock_guard<std::mutex> lock(heldMutex);
  holding = true;
}

void FullDisk::letWritesGo() {
  {
    // Changed under the mutex, so a writer between testing holding and falling asleep cannot miss
    // the wake-up.
    std::lock_guard<std::mutex> lock(heldMutex);
    holding = false;
  }
  heldEnd.notify_all();
}

bool FullDisk::writeWaiting() const {
  std::lock_guard<std::mutex> lock(heldMutex);
  return waiting > 0;
}

void FullDisk::reportFree(long long bytes) {
  // Set before the probe is installed, so its first answer is already this figure. The probe reads
  // the shared value at each call.
  reportedFree = bytes;
  zqplatform::FreeSpaceProbe reported = [](const std::string&) {
    return static_cast<std::int64_t>(reportedFree.load());
  };
  zqplatform::setFreeSpaceProbe(bytes < 0 ? nullptr : reported);
}

}  // namespace zqtest
