// One connection's write transactions on a store's file, each in the order
// every writer of either store follows, whether a session of the server, a
// queue manager's connection or an admin program:
//
//  1. the store's write turn (WriteTurn.h), waited for up to the time-out;
//  2. for a transaction that adds, a log a reader held past
//     StoreRoom::kHeldLogLimit is cut back: tried in the turn, so that no
//     other writer makes it longer meanwhile, each try waiting for the
//     readers about as long as a commit takes. While readers or another
//     connection's copy keep the log, the writer lets the turn go and
//     waits out of it, looking after pauses how far a copy of the log
//     reaches (copyLogAsFar), until it reaches the end or further than the
//     last look, or the wait is over
//     (StoreRoom::kHeldLogWait for readers, the time-out for a copy); then
//     it takes the turn again (step 1) to cut the log, or to settle what
//     keeps it. Gets, deletes and back-outs, which never wait for the log,
//     take their turns meanwhile at their own pace;
//     Then, for every transaction, the room that copying the log into the
//     file needs looked at (StoreRoom::keepRoomForCopy): near it, the log
//     is cut first where no reader keeps it, and otherwise every write of
//     the transaction's log is held to that room;
//  3. the engine's transaction, begun with its write lock;
//  4. for a transaction that adds, the disk reserve looked at (when the
//     store knows its reserve before the transaction; see ReserveRead);
//     from then on every write of its log is held to the reserve;
//  5. commit or rollback;
//  6. the turn let go, waking the next writer: at once, or, when the log
//     is left long, as soon as the copy of step 7 has begun;
//  7. a log left long copied into the file and cut back
//     (StoreRoom::cutLongLog), alongside the next writer: the copy of a
//     large write's log takes about as long as the write itself, and the
//     engine's copy keeps no writer out, so the next writer appends to the
//     log meanwhile rather than waiting for it. Its step 2 finds the log
//     long only because it is being copied, which holds nothing (a writer
//     let in before the copy began would have found none, and copied the
//     whole log itself); whoever ends once the copy is done cuts what is
//     left. The copy the engine starts on its own after a commit that
//     leaves the log long would run inside step 5, in the turn: it is put
//     off to this step.
//
// Whatever the engine ends on its own (a full disk rolls a transaction
// back) lets the turn go at the next releaseIfEnded, begin or end.
#ifndef ZQ_PLATFORM_COMMON_STOREWRITE_H_
#define ZQ_PLATFORM_COMMON_STOREWRITE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/common/LockWait.h"
#include "platform/common/StoreRoom.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zqplatform {

class StoreWrite {
 public:
  // When a transaction that adds first looks at the reserve.
  enum class ReserveRead {
    // The reserve is known before the transaction (the server's is a
    // setting each session reads at log-on): the look is the begin's own,
    // and a transaction refused there is ended at once, holding neither
    // the turn nor the write lock while its caller decides what to do.
    kBeforeBegin,
    // The reserve is read inside the transaction (the queue manager's is a
    // column of the manager's row, which a put reads anyway with its
    // queue): the caller looks once it has it (roomToAdd).
    kInTransaction,
  };
  // What follows a commit the engine refused (a full disk).
  enum class FailedCommit {
    // A session's transaction ends only at its client's commit or
    // rollback: the client hears of the failure and decides.
    kLeftOpen,
    // A queue manager's call or an admin command is one unit that ends
    // with it: rolled back at once.
    kRolledBack,
  };
  struct Parameters {
    ReserveRead reserveRead;
    FailedCommit failedCommit;
  };

  StoreWrite(const std::string& path, Parameters parameters, int timeoutMs)
      : parameters_(parameters), wait_(timeoutMs), room_(path) {}
  ~StoreWrite() { detach(); }
  StoreWrite(const StoreWrite&) = delete;
  StoreWrite& operator=(const StoreWrite&) = delete;

  // After db was opened under StoreRoom::fileSystem(): its busy handler is
  // the wait's, its log's writes count for the reserve (freePages as for
  // StoreRoom::watch), and the copy the engine makes of a long log after a
  // commit is put off to step 7 for this type's commits (made at once, as
  // the engine makes it, after any other commit of db).
  void attach(sqlite3* db, std::function<std::int64_t()> freePages = nullptr);
  // Before db closes: lets go of the statements kept for it.
  void detach();
  // Takes part in the store's turns: only once the file is known to be the
  // store's, so that another file keeps nothing beside it.
  bool openTurns(const std::string& path) { return wait_.openTurns(path); }

  LockWait& lockWait() { return wait_; }
  const LockWait& lockWait() const { return wait_; }
  StoreRoom& room() { return room_; }
  const StoreRoom& room() const { return room_; }

  enum class Begun { kBegun, kTimedOut, kRefused, kFailed };
  // Begins a write transaction whose writes do what use says (steps 1 to
  // 4). kTimedOut when the turn did not come within the time-out, kRefused
  // when the reserve refused it (room().refusal() says why), kFailed when
  // the engine refused the begin (its error says why: a writer outside the
  // turns kept the lock past the time-out, or the file cannot be read).
  // Only kBegun leaves a transaction open.
  Begun begin(StoreRoom::Use use);
  // Inside the transaction, before a write that adds about bytes (0 when
  // not known): its writes are held to the reserve from now on; false when
  // the reserve refuses it (room().refusal() says why).
  bool roomToAdd(std::int64_t bytes);
  // Ends the transaction (steps 5 to 7); cutLog false leaves a long log
  // for a later end (a routine's statements end no transaction of their
  // own). A commit the engine refuses follows Parameters::failedCommit.
  // Nothing to commit or roll back is a success.
  bool commit(bool cutLog = true);
  bool rollback(bool cutLog = true);
  // The engine's code and message for the begin, commit or rollback that
  // failed last (0 and empty when none has since the last begin), kept as
  // they were: the steps after it (a rollback, the log's cut) run engine
  // calls of their own.
  int failureCode() const { return failureCode_; }
  const std::string& failureMessage() const { return failureMessage_; }
  // Lets the turn go once the transaction has ended, as the engine ends
  // it itself at some failures.
  void releaseIfEnded();
  // True while the connection's write transaction is open.
  bool isWriting() const;

  // Transaction events of the connection: every begin, commit and
  // rollback of this write counts one, and so does each other event its
  // owner notes (another begin, a rollback to a savepoint, a failure that
  // may have ended the transaction).
  std::uint64_t events() const { return events_; }
  void noteEvent() { ++events_; }

  // Where the connection stands: its events and the rows it has inserted,
  // changed or deleted so far.
  struct Mark {
    std::uint64_t events = 0;
    std::int64_t changes = 0;
    bool operator==(const Mark&) const = default;
  };
  Mark mark() const;
  // "Nothing written since my commit": true inside a write transaction
  // begun right after the connection's last commit, when that commit
  // succeeded as the first event after `before` (so it committed all the
  // connection had written by then), the connection has changed no row
  // since, and no connection, in any process, has committed to the store
  // since (the file's data version is still the one the commit left).
  // What the connection read before `before` is then still the store's.
  bool unwrittenSinceCommit(const Mark& before) const;

 private:
  enum Command { kBeginImmediate, kCommit, kRollback, kCommands };
  // Steps 1 and 2 for a transaction that adds: false when the turn did not
  // come within the time-out. Holds the turn when true, the log cut or
  // what keeps it known (StoreRoom::lookBeforeAdding goes by it).
  bool takeTurnToAdd();
  bool run(Command command);
  // The file's data version: it changes at every commit to the file; none
  // when the engine does not tell.
  std::optional<std::uint32_t> dataVersion() const;
  // Steps 6 and 7, after the engine's transaction ended.
  void ended(bool cutLog);
  // The engine's call after each commit of db, with the frames its log
  // holds (sqlite3_wal_hook).
  static int logCommitted(void* write, sqlite3* db, const char* name, int frames);
  void keepFailure();

  // The last commit that succeeded: where the connection stood just before
  // it, its events just after, and the data version it left.
  struct Commit {
    Mark before;
    std::uint64_t eventsAfter = 0;
    std::uint32_t dataVersion = 0;
  };

  const Parameters parameters_;
  sqlite3* db_ = nullptr;
  LockWait wait_;
  StoreRoom room_;
  sqlite3_stmt* commands_[kCommands] = {};
  std::uint64_t events_ = 0;
  std::optional<Commit> lastCommit_;
  // A commit of this type's is running and will end in step 7; the log's
  // copy it left owed.
  bool committing_ = false;
  bool copyOwed_ = false;
  int failureCode_ = 0;
  std::string failureMessage_;
};

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_STOREWRITE_H_
