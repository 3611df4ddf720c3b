// The disk reserve of one connection to a store, held at every write that
// adds, so that gets, deletes and back-outs always find the room their own
// writes need.
//
// A store's files are opened through a thin layer over the engine's file
// system (fileSystem()) that shows every write of a connection's
// write-ahead log to that connection's StoreRoom. Each byte of the log
// counts twice: once for the log and once for the copy a checkpoint makes
// of it into the database file, which may grow the file by as much. While
// the connection adds, a log write that would leave less than the reserve
// is refused as a full disk refuses it, so no statement, however large,
// and no burst of puts between two readings of the free space takes the
// reserve. Writes that free room are counted and never refused.
//
// A reader that keeps an old state of the store keeps the log from being
// checkpointed and cut back, and every commit meanwhile makes it longer.
// Readers that come and go while others write can keep it as well, each for
// a moment, when every checkpoint meets one of them. Once the log is longer
// than kHeldLogLimit, a transaction that adds first waits for the readers
// to let the log be cut back (cutHeldLog, tried in the write turn and
// waited for out of it: StoreWrite::begin); a reader that keeps it longer
// than kHeldLogWait holds one old state, and adds are then refused until it
// ends and the log is cut back, with a reserve of 0 as well. A long log
// that another connection is copying into the file, and whose copy no
// reader stops short, is not held: it is only not copied yet, and writers
// append to it meanwhile. A log that
// cannot be cut back because the file cannot grow to take its copy (the
// disk is full) holds adds the same way, and is named as such.
//
// Once the readers end, the log must be copied into the file before it can
// be cut, and the copy grows the file by the pages the log holds past the
// file's end. That room is kept free at every moment: every write of the
// log, a get's, a delete's or a back-out's as well as an add's, is refused
// where it would leave less free than that copy needs with the
// transaction's own pages (each may be a new one) and kCopyMargin, so that
// gets beside a reader's hold can never take the room the log's cut needs,
// after which nothing could be written again until room was freed outside
// the store. A transaction whose begin finds the room near that bound first
// tries to cut the log; where no reader keeps it, the cut frees the room
// and the transaction is not held to it (with no reader, gets, deletes and
// back-outs are never refused for the copy).
#ifndef ZQ_PLATFORM_COMMON_STOREROOM_H_
#define ZQ_PLATFORM_COMMON_STOREROOM_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/common/FreeSpace.h"
#include "platform/common/StoreLog.h"

struct sqlite3;

namespace zqplatform {

class LockWait;

class StoreRoom {
 public:
  // What the connection's writes do until set otherwise.
  enum class Use { kFrees, kAdds };
  // Why a write that adds was refused. The log's refusals come after the
  // transaction's begin tried to cut a log past kHeldLogLimit, and say why
  // it is still there.
  enum class Refusal {
    kNone,
    kReserve,    // the write would leave less than the reserve free
    kHeldLog,    // another connection reading an older state keeps the log
    kLogNoRoom,  // the file cannot grow to take the log's copy
    kLogUncut,   // the transaction began by reading or freeing, and could not cut the log
    kCopyRoom,   // the write would leave less than the log's copy into the file needs
  };

  static constexpr std::int64_t kHeldLogLimit = 32 * 1024 * 1024;
  // The largest reserve a store's setting takes, for both stores alike:
  // more than any disk holds, and small enough that twice it, with a
  // write's bytes added, stays a 64-bit sum.
  static constexpr std::int64_t kLargestReserve = 999999999999999;
  // The least reserve a store's setting takes, for both stores alike: the
  // writes that free room (a get's, a delete's, the setting's own) need a
  // few pages of the log and of its index to commit, and a smaller reserve
  // would let one large write take the disk to its last byte, where none of
  // them commits until room is freed outside the store. A reserve below it,
  // which earlier builds took, is kept as this.
  static constexpr std::int64_t kLeastReserve = 1 << 20;
  static constexpr std::chrono::milliseconds kHeldLogWait{1000};
  // How long one try to cut a held log waits for the readers in the write
  // turn (about what a commit takes, so that the turn passes on as soon
  // after it as after a commit: readers that overlap let the log go while
  // a try waits, since those that begin meanwhile read the copied file),
  // and the longest pause between looks, out of the turn, whether the
  // readers have gone (StoreWrite::begin).
  static constexpr std::chrono::milliseconds kHeldLogTry{1};
  static constexpr std::chrono::milliseconds kHeldLogPause{32};
  // The longest log a writer appends to beside another connection's copy
  // of it that set out from where an earlier copy stopped (cutHeldLog); so
  // the log reaches at most this plus one transaction's log, or a single
  // longer transaction's log with kHeldLogLimit and one transaction's log
  // appended beside its copy.
  static constexpr std::int64_t kCopiedLogLimit = 2 * kHeldLogLimit;
  // Room kept free beyond what the log's copy into the file needs: for what
  // the copy and the cut need besides the pages (the file system's own
  // records), and for the log's index, which grows by 32 KB for every 4096
  // frames of the log.
  static constexpr std::int64_t kCopyMargin = 1 << 20;
  // Within this much above the room the copy needs, a transaction's begin
  // tries to cut the log first, and every write of the log reads the free
  // space afresh (other processes' writes, which this one does not count,
  // are seen at once).
  static constexpr std::int64_t kCopyRoomNear = 16 << 20;

  // The engine's name of the layer (sqlite3_open_v2's file-system
  // argument) under which a store's files are opened; nullptr when it
  // could not be set up, and the engine's own is used.
  static const char* fileSystem();

  explicit StoreRoom(const std::string& path) : path_(path), check_(RoomCheck::of(path)) {}
  StoreRoom(const StoreRoom&) = delete;
  StoreRoom& operator=(const StoreRoom&) = delete;

  // After db was opened under fileSystem(): its log's writes count here
  // from now on. freePages answers the bytes of the free pages inside the
  // file, which later writes take before the file grows (by default
  // freePageBytes). False when db's files are not under the layer.
  bool watch(sqlite3* db, std::function<std::int64_t()> freePages = nullptr);

  // bytes: 0 to kLargestReserve; 0 keeps none (a store's setting is never
  // less than kLeastReserve).
  void setReserve(std::int64_t bytes) { reserve_ = bytes; }
  std::int64_t reserve() const { return reserve_; }
  // A transaction begins: its writes do what use says (until setUse), and
  // none of its log is written yet.
  void beginTransaction(Use use = Use::kFrees) {
    use_ = use;
    transactionLog_ = 0;
    logHeld_.reset();
    copyHeld_ = true;
  }
  void setUse(Use use) { use_ = use; }

  // What keeps the log past kHeldLogLimit after a try to cut it: nothing
  // (it is not past the limit, or only until a copy under way that the
  // writer appends beside ends); connections that read an older state or
  // are at work in the log; another connection's copy the writer must wait
  // for; another connection's checkpoint with no copy seen under way (a
  // copy setting out, or a look at how far one gets), which tells nothing
  // of the readers; a file that cannot grow to take the copy (the disk is
  // full).
  enum class LogHold { kNone, kReaders, kCopy, kCheckpoint, kNoRoom };

  // After beginTransaction, in the write turn, before the engine's
  // transaction begins, when it adds: one try to cut back a log past
  // kHeldLogLimit, waiting up to kHeldLogTry for the connections reading
  // from it. Whether it is still past the limit then is what the
  // transaction's looks go by: the log other writers make longer while it
  // waits for its turn is theirs to cut. A log another connection is
  // copying, its copy reaching to within kHeldLogLimit of its end, is left
  // to that copy (cutLog's besideCopy) where the copy set out from the
  // log's start or the log is no longer than kCopiedLogLimit; any other
  // copy keeps it (kCopy). The caller waits for what holds the log out of
  // the turn and tries again (StoreWrite::begin). db's busy handler is then
  // busyWait's.
  LogHold cutHeldLog(LockWait* busyWait);

  // After beginTransaction, in the write turn, before the engine's
  // transaction begins, whatever it does: where the free space is within
  // kCopyRoomNear of what copying the log into the file needs, one try to
  // cut the log without waiting for its readers. Cut, the transaction's
  // writes are not held to the copy's room; kept by a reader (or not tried)
  // they are, and a write that would leave less is refused (kCopyRoom).
  void keepRoomForCopy(LockWait* busyWait);
  // For the layer: whether this transaction's log writes are held to the
  // room the log's copy needs (takeLogWrite's growth is then read).
  bool holdsRoomForCopy() const { return copyHeld_; }

  // Outside any engine call, before a write that adds about bytes (0 when
  // not known): reads the free space when it is due, the free pages inside
  // the file and the log a checkpoint has still to copy counted. kNone
  // when the write may go ahead; the refusal is also kept (refusal()).
  Refusal lookBeforeAdding(std::int64_t bytes);

  // The refusal of the last look, or of the last log write the layer
  // refused (the engine then failed with its "disk full"), since
  // clearRefusal.
  Refusal refusal() const { return refused_; }
  void clearRefusal() { refused_ = Refusal::kNone; }
  // That refusal in words, with its figures, for the message of the call
  // refused; reserveName is how the store's users name and set its reserve.
  // Empty for kNone.
  std::string refusalText(const std::string& reserveName) const;
  // Whether that refusal is for lack of room on the disk (the reserve, or
  // no room for the log's copy), which callers report as a full disk; a
  // log kept long by a reader is not.
  bool refusedForRoom() const { return refused_ == Refusal::kReserve || refused_ == Refusal::kLogNoRoom; }

  // Outside a transaction, after one ended (and its turn was let go):
  // copies the log into the file and cuts it back (cutLog, without
  // waiting) when it is longer than kLogSizeLimit, else only copies it when
  // copyOwed (the engine's count of the log's frames asked for a copy).
  // Whether it is longer tells the log's committed frames and where this
  // connection's own writes reached since the last cut (a back-out leaves
  // its frames past the committed ones): a commit pays no call to the
  // system for it. copyBegun, when given, is called from inside the engine
  // as soon as the copy holds the log's checkpoint lock, before it copies
  // anything (not when another connection's copy holds it).
  void cutLongLog(LockWait* busyWait, bool copyOwed = false, std::function<void()> copyBegun = nullptr);
  bool logPastLimit() const;

  // For the layer: counts a log write of bytes at offset; false to refuse
  // it. growth: what the database file must grow by to take the log's
  // committed pages (copyGrowthBytes), read only where holdsRoomForCopy.
  bool takeLogWrite(std::int64_t bytes, std::int64_t offset, std::int64_t growth = 0);
  // For the layer: the connection took the log's checkpoint lock.
  void tookCheckpointLock();

 private:
  const std::string path_;
  sqlite3* db_ = nullptr;
  std::function<std::int64_t()> freePages_;
  std::shared_ptr<RoomCheck> check_;  // shared by the process's connections to the file
  // The log the open transaction has written: a checkpoint copies it into
  // the file once it commits.
  std::int64_t transactionLog_ = 0;
  // Where the log file ends as this connection last knew it: its length
  // when watched or last cut, or where its own writes reached since.
  std::int64_t knownLogEnd_ = 0;
  std::int64_t reserve_ = 0;
  Use use_ = Use::kFrees;
  Refusal refused_ = Refusal::kNone;
  // Whether the log was past kHeldLogLimit after the transaction's begin
  // tried to cut it; unknown when it did not try (an add in a transaction
  // begun by a read or a delete), and then the log's length decides.
  std::optional<bool> logHeld_;
  // Why that try left the log past the limit.
  LogCut heldBy_ = LogCut::kKept;
  // Whether the layer shows this connection's log writes (watch()).
  bool watching_ = false;
  // cutLongLog's copyBegun, until it is called.
  std::function<void()> copyBegun_;
  // Whether the transaction's log writes keep the room the log's copy
  // needs: unless its begin cut the log, a reader may keep it.
  bool copyHeld_ = true;
  // The free space as last read for that room, and the bytes this
  // connection's log took since.
  struct CopyRoomReading {
    std::int64_t free = -1;
    std::int64_t spent = 0;
    std::chrono::steady_clock::time_point at{};
  } copyReading_;
  // The figures of a kCopyRoom refusal: the room the copy would need, the
  // free space the write would have left.
  std::int64_t copyNeed_ = 0;
  std::int64_t copyLeft_ = 0;

  // The log's length as far as its committed frames and knownLogEnd_ reach
  // (the file's length when the layer does not show this connection's
  // writes).
  std::int64_t logBytes() const;
  // The room the log's copy into the file needs (growth, or the log's
  // length where that cannot be read) with this transaction's pages and
  // bytes more; the free space read afresh where it is within
  // kCopyRoomNear of that, or older than RoomCheck::kInterval.
  std::int64_t copyRoomLeft(std::int64_t growth, std::int64_t bytes);
  // Cuts the log (cutLog) and reads its length afresh.
  LogCut cut(LockWait* busyWait, std::chrono::milliseconds wait, std::optional<BesideCopy> besideCopy = std::nullopt);
};

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_STOREROOM_H_
