// One connection to a queue manager's file: its queues, its messages and the
// manager's availability switch. Every change runs inside a write transaction
// that the caller opens with StoreTransaction, so that checks and changes of
// one call see one state of the file even with other processes at work.
//
// A message is visible to every connection, or pending in one connection's
// unit of work: put and not yet committed (seen by no one), or got and not yet
// committed (still counted on the queue, given to no one else).
#ifndef ZQ_PLATFORM_MQI_QUEUESTORE_H_
#define ZQ_PLATFORM_MQI_QUEUESTORE_H_

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/StoreFileKind.h"
#include "platform/common/StoreRoom.h"
#include "platform/common/StoreWrite.h"
#include "platform/mqi/StatementPool.h"
#include "platform/mqi/mqi.h"

struct sqlite3;

namespace zqmq {

// kNoRoom: the file could not be used because its disk is full.
enum class StoreResult { kOk, kNotFound, kExists, kNotEmpty, kFailed, kNoRoom };

struct QueueDefinition {
  std::string name;
  std::int64_t maxDepth = 0;
  MQLONG refusedOpenOptions = 0;  // MQOO_* bits that an open of the queue may not ask for
  std::int64_t depth = 0;         // every message on the queue, pending ones included
  std::int64_t spareContent = 0;  // the content row kept for the next put, or 0
  // The manager's longest message, the same for every queue.
  std::int64_t maxMessageLength = 0;
  // The free space the manager keeps for gets, the same for every queue.
  std::int64_t diskReserve = 0;
};

struct StoredMessage {
  std::int64_t id = 0;
  std::int64_t priority = 0;
  std::int64_t backoutCount = 0;
  std::string descriptor;       // the message descriptor's bytes as put
  std::string body;             // empty when longer than the get's limit
  std::int64_t bodyLength = 0;  // as stored
  bool contentMissing = false;  // its descriptor and body were kept in a content row that is gone
};

// Why a stored message can never be delivered (a descriptor of another
// size than the manager stores, its content gone, a body no length field
// can state), in the manager's words; empty when a get can deliver it.
std::string undeliverableReason(const StoredMessage& message);

// Whose unit of work a pending message belongs to.
struct UnitOwner {
  std::string token;  // unique per connection; names its UnitLock
  pid_t pid = 0;      // kept with the messages to show who holds them
};

class QueueStore {
 public:
  // Marks a file as a queue manager's, in the file's header.
  static constexpr int kApplicationId = zqplatform::kManagerFileMark;
  // The longest body kept in its message's row; longer ones, with their
  // descriptors, are kept in content rows of their own.
  static constexpr std::int64_t kLongestBodyInRow = 256;
  // The longest body whose content row a queue keeps, zeroed, for its next
  // long put once its message is gone; longer ones are removed, so that a
  // queue holds at most this much and a get writes at most this much of
  // zeros to the log. The file's own triggers state it too.
  static constexpr std::int64_t kLongestSpareBody = 16 << 10;
  // The longest message of a manager made without saying otherwise (100 MB).
  static constexpr std::int64_t kDefaultMaxMessageLength = 104857600;
  // The free space of a manager made without saying otherwise (8 MB) that
  // puts leave to gets, whose deletes need a little room to commit.
  static constexpr std::int64_t kDefaultDiskReserve = 8388608;

  // How long a call waits for the write lock another connection holds.
  static constexpr int kBusyTimeoutMs = 10000;

  // Makes a new manager file, its layout written as every write is: in the
  // manager's write turn, and held to the default disk reserve (a new
  // manager has no setting yet). kExists when the file is already there;
  // kNoRoom when the disk has not the room; error says why. A refused one
  // leaves no file behind.
  static StoreResult create(const std::string& path, std::string* error);
  // Opens a manager file (zqplatform::openStoreFile: for reading only
  // where the user may not write it or its log files); kNotFound when it is
  // missing or not a manager's (problem, when given, says why, and the file
  // is left as it was), kFailed when it is one this user cannot read
  // (problem names it so, and why), kNoRoom when it could not be read for
  // lack of room. A file made by an earlier
  // build is first given what the layout has gained since, each change a
  // write that adds; when one cannot be made (kNoRoom below the disk
  // reserve, kFailed), the file is left as it was and problem says why.
  static StoreResult open(const std::string& path, std::unique_ptr<QueueStore>* store, std::string* problem = nullptr);

  ~QueueStore();
  QueueStore(const QueueStore&) = delete;
  QueueStore& operator=(const QueueStore&) = delete;

  // A write transaction, in the order of zqplatform::StoreWrite. use says
  // whether the transaction's writes add to the file (puts and the
  // administrator's changes, held to the disk reserve once roomToAdd has
  // looked at it) or free room (gets, back-outs, deletes, which the
  // reserve is kept for).
  bool beginWrite(zqplatform::StoreRoom::Use use = zqplatform::StoreRoom::Use::kFrees);
  bool commitWrite();
  void rollbackWrite();
  // Whether the process may only read the file (a read-only mount, a file
  // or folder it may not write, a log file beside it another user left):
  // its transactions then only read (beginRead
  // and endRead), take no writer's turn, and every write is refused.
  bool readOnly() const { return readOnly_; }
  bool beginRead();
  void endRead();
  // Why the file cannot be written, naming it, for the refusal of a write.
  std::string readOnlyReason() const;
  // Whether the engine call that failed last (of the write transaction that
  // began last) failed because the disk is full.
  bool outOfRoom() const;
  // Why the store call that failed last failed, in words for the manager's
  // log: the lack of room with the reserve's figures (noRoomReason), the
  // write turn's wait that timed out, or the engine's error.
  std::string failureCause() const;

  StoreResult isAvailable(bool* available);
  StoreResult setAvailable(bool available);
  // The longest message a put may store and a get may read, in bytes.
  StoreResult maxMessageLength(std::int64_t* length);
  StoreResult setMaxMessageLength(std::int64_t length);
  // The free space, in bytes, that puts leave on the file's file system for
  // gets: a put is refused for lack of room once less is free.
  StoreResult diskReserve(std::int64_t* bytes);
  StoreResult setDiskReserve(std::int64_t bytes);
  // Whether a put of about bytes leaves reserve bytes free on the file's
  // file system (the free pages inside the file counted, and what the log
  // and its checkpoint will take), the free space read at most every
  // zqplatform::RoomCheck::kInterval and every write since counted; false
  // too while a reader holds a long log (zqplatform::StoreRoom). The
  // transaction's writes are then held to the same reserve as they are
  // made.
  bool roomToAdd(std::int64_t reserve, std::int64_t bytes);
  // Why the last write transaction found no room: the disk is full, with
  // the reserve's refusal and its figures when it was held to them, or the
  // long log a reader keeps, which is no lack of room.
  std::string noRoomReason() const;

  // available, when given, tells whether the manager is switched on: every
  // call on a queue asks both first, and one read answers both.
  StoreResult findQueue(std::string_view name, QueueDefinition* queue, bool* available = nullptr);
  StoreResult defineQueue(const QueueDefinition& queue);
  // kNotEmpty when messages are on the queue and purge is false.
  StoreResult deleteQueue(std::string_view name, bool purge);
  StoreResult setRefusedOpenOptions(std::string_view name, MQLONG options);
  // Every message on the queue, pending ones included; kNotFound for no
  // such queue.
  StoreResult depth(std::string_view name, std::int64_t* count);
  // The engine's text for the last call that failed.
  std::string engineMessage() const;

  // owner null: the message is visible at once; else pending in owner's unit.
  // A long message's descriptor and body go into the queue's spare content
  // row when it has one.
  StoreResult addMessage(const QueueDefinition& queue, MQLONG priority, const UnitOwner* owner,
                         std::string_view descriptor, std::string_view body);
  // The visible message a get takes next; kNotFound when there is none. A
  // body longer than maxBodyLength is not read: only its length is given.
  StoreResult nextVisible(std::string_view queue, std::int64_t maxBodyLength, StoredMessage* message);
  // owner null: the message is removed at once; else pending in owner's unit.
  StoreResult takeMessage(std::int64_t id, const UnitOwner* owner);
  // For the administrator: how many messages a get could take from the
  // queue; a visible message removed, or moved to another queue (where it
  // keeps its place by priority and put order).
  StoreResult visibleCount(std::string_view queue, std::int64_t* count);
  StoreResult removeVisible(std::int64_t id);
  StoreResult moveVisible(std::int64_t id, std::string_view from, std::string_view to);

  // Commit makes the unit's puts visible and removes its gets; back-out
  // removes its puts and makes its gets visible again with one more back-out.
  StoreResult settleUnit(const UnitOwner& owner, bool commit);
  // The tokens of the units that have messages pending.
  StoreResult pendingUnits(std::vector<std::string>* tokens);

 private:
  QueueStore(sqlite3* db, std::string path)
      : db_(db), path_(std::move(path)), write_(path_, kWriteOrder, kBusyTimeoutMs), statements_(db) {}

  // Gives the file each layout change it lacks.
  StoreResult bringUpToDate(std::string* why);
  // Runs change, which writes to the file's layout, in one write
  // transaction that adds, held to the manager's disk reserve; why says
  // why it failed.
  StoreResult writeLayout(const std::function<bool()>& change, std::string* why);

  // The manager's reserve is read with the queue a put reads anyway, inside
  // the transaction; a call is one unit, which a failed commit ends.
  static constexpr zqplatform::StoreWrite::Parameters kWriteOrder{
      zqplatform::StoreWrite::ReserveRead::kInTransaction, zqplatform::StoreWrite::FailedCommit::kRolledBack};

  sqlite3* db_;
  std::string path_;
  zqplatform::StoreWrite write_;
  zqplatform::StoreWrite::Begun begun_ = zqplatform::StoreWrite::Begun::kBegun;  // the last beginWrite's
  bool readOnly_ = false;
  StatementPool statements_;  // every statement a call runs, prepared once
};

// A write transaction that rolls back unless committed; on a file the
// process may only read, a transaction that reads one state of it.
class StoreTransaction {
 public:
  explicit StoreTransaction(QueueStore* store, zqplatform::StoreRoom::Use use = zqplatform::StoreRoom::Use::kFrees)
      : store_(store), open_(store->readOnly() ? store->beginRead() : store->beginWrite(use)) {}
  ~StoreTransaction() {
    if (open_) end(false);
  }
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  bool isOpen() const { return open_; }
  bool commit() {
    open_ = false;
    return end(true);
  }

 private:
  bool end(bool commit) {
    if (store_->readOnly()) {
      store_->endRead();
      return true;
    }
    if (commit) return store_->commitWrite();
    store_->rollbackWrite();
    return false;
  }

  QueueStore* store_;
  bool open_;
};

}  // namespace zqmq

#endif  // ZQ_PLATFORM_MQI_QUEUESTORE_H_
