#include "platform/common/StoreWrite.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "platform/common/StoreLog.h"

namespace zqplatform {

namespace {

const char* const kCommandText[] = {"BEGIN IMMEDIATE", "COMMIT", "ROLLBACK"};
// The frames of a log past which the engine copies it after a commit, as
// its default has it.
constexpr int kCopyFrames = 1000;

}  // namespace

void StoreWrite::attach(sqlite3* db, std::function<std::int64_t()> freePages) {
  db_ = db;
  sqlite3_busy_handler(db, &LockWait::busyHandler, &wait_);
  (void)sqlite3_wal_hook(db, &StoreWrite::logCommitted, this);
  (void)room_.watch(db, std::move(freePages));
}

int StoreWrite::logCommitted(void* write, sqlite3* db, const char*, int frames) {
  auto* self = static_cast<StoreWrite*>(write);
  if (frames < kCopyFrames) return SQLITE_OK;
  if (self->committing_) {
    self->copyOwed_ = true;
  } else {
    copyLog(db);
  }
  return SQLITE_OK;
}

void StoreWrite::detach() {
  for (sqlite3_stmt*& command : commands_) {
    sqlite3_finalize(command);
    command = nullptr;
  }
}

bool StoreWrite::run(Command command) {
  sqlite3_stmt*& statement = commands_[command];
  if (statement == nullptr && sqlite3_prepare_v2(db_, kCommandText[command], -1, &statement, nullptr) != SQLITE_OK)
    return false;
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  // A failure's code stays the connection's for the caller to read.
  sqlite3_reset(statement);
  return done;
}

bool StoreWrite::isWriting() const {
  return !sqlite3_get_autocommit(db_) && sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE;
}

bool StoreWrite::takeTurnToAdd() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // Readers are waited for kHeldLogWait; another connection's copy of the
  // log as long as the write lock.
  const Clock::time_point readersGone = start + StoreRoom::kHeldLogWait;
  const Clock::time_point copyDone = std::max(readersGone, start + std::chrono::milliseconds(wait_.timeoutMs()));
  std::minstd_rand draws(static_cast<unsigned>(start.time_since_epoch().count()));
  Clock::duration pause = StoreRoom::kHeldLogTry;
  for (;;) {
    if (!wait_.takeTurn()) return false;
    const StoreRoom::LogHold hold = room_.cutHeldLog(&wait_);
    const bool checkpoint = hold == StoreRoom::LogHold::kCheckpoint;
    Clock::time_point until = hold == StoreRoom::LogHold::kReaders           ? readersGone
                              : hold == StoreRoom::LogHold::kCopy || checkpoint ? copyDone
                                                                               : start;
    if (Clock::now() >= until) return true;
    wait_.endWait();
    wait_.releaseTurn();
    // Out of the turn until a copy of the log reaches its end, or further
    // than the last look's (a reader in its way has ended: readers that
    // come and go may let the next try cut it), or the wait is over; then
    // the turn is taken again to try, or to settle what keeps the log. A
    // reader that holds one state, or another connection's copy (which
    // the wait lasts for, once seen), keeps the writer out of the turn
    // meanwhile. Each pause is drawn from half to one and a half times its
    // length, so that several waiting writers look at times of their own.
    // Another connection's checkpoint met in the try told nothing: the
    // next try follows one pause.
    std::optional<int> copiedBefore;
    bool moved = checkpoint;
    do {
      const Clock::duration drawn = pause / 2 + Clock::duration(draws() % static_cast<std::uint32_t>(pause.count()));
      std::this_thread::sleep_for(std::min<Clock::duration>(drawn, until - Clock::now()));
      pause = std::min<Clock::duration>(2 * pause, StoreRoom::kHeldLogPause);
      if (moved) break;
      if (const std::optional<LogCopied> copied = copyLogAsFar(db_)) {
        moved = copied->whole || (copiedBefore && copied->frames != *copiedBefore);
        copiedBefore = copied->frames;
      } else if (copyUnderWay(db_)) {
        until = std::max(until, copyDone);
      }
    } while (Clock::now() < until && !moved);
  }
}

StoreWrite::Begun StoreWrite::begin(StoreRoom::Use use) {
  releaseIfEnded();
  failureCode_ = 0;
  failureMessage_.clear();
  room_.clearRefusal();
  room_.beginTransaction(use);
  const bool adds = use == StoreRoom::Use::kAdds;
  if (!(adds ? takeTurnToAdd() : wait_.takeTurn())) return Begun::kTimedOut;
  room_.keepRoomForCopy(&wait_);
  ++events_;
  const bool begun = run(kBeginImmediate);
  wait_.endWait();
  if (!begun) {
    keepFailure();
    wait_.releaseTurn();
    return Begun::kFailed;
  }
  if (adds && parameters_.reserveRead == ReserveRead::kBeforeBegin && !roomToAdd(0)) {
    (void)rollback();
    return Begun::kRefused;
  }
  return Begun::kBegun;
}

bool StoreWrite::roomToAdd(std::int64_t bytes) {
  room_.setUse(StoreRoom::Use::kAdds);
  return room_.lookBeforeAdding(bytes) == StoreRoom::Refusal::kNone;
}

StoreWrite::Mark StoreWrite::mark() const { return Mark{events_, sqlite3_total_changes64(db_)}; }

std::optional<std::uint32_t> StoreWrite::dataVersion() const {
  unsigned int version = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return std::nullopt;
  return version;
}

bool StoreWrite::commit(bool cutLog) {
  lastCommit_.reset();
  if (sqlite3_get_autocommit(db_)) return true;
  const Mark before = mark();
  ++events_;
  committing_ = cutLog;
  const bool committed = run(kCommit);
  committing_ = false;
  if (committed) {
    if (std::optional<std::uint32_t> version = dataVersion()) lastCommit_ = Commit{before, events_, *version};
    ended(cutLog);
    return true;
  }
  keepFailure();
  if (parameters_.failedCommit == FailedCommit::kRolledBack) {
    (void)rollback(cutLog);
  } else {
    ended(cutLog);
  }
  return false;
}

bool StoreWrite::rollback(bool cutLog) {
  lastCommit_.reset();
  ++events_;
  // A write the engine undid itself (the disk was full) ended the
  // transaction already, and may have left the log long.
  const bool done = sqlite3_get_autocommit(db_) || run(kRollback);
  if (!done) keepFailure();
  ended(cutLog);
  return done;
}

void StoreWrite::ended(bool cutLog) {
  const bool copyOwed = std::exchange(copyOwed_, false);
  // The turn goes once the copy holds the log's checkpoint lock (the
  // transaction has ended: no engine call is made from inside the copy's).
  // A writer let in before that would find no copy under way and copy the
  // whole log itself, in its turn.
  if (cutLog && sqlite3_get_autocommit(db_)) room_.cutLongLog(&wait_, copyOwed, [this] { wait_.releaseTurn(); });
  releaseIfEnded();
}

void StoreWrite::keepFailure() {
  failureCode_ = sqlite3_extended_errcode(db_);
  failureMessage_ = sqlite3_errmsg(db_);
}

void StoreWrite::releaseIfEnded() {
  if (wait_.holdsTurn() && !isWriting()) wait_.releaseTurn();
}

bool StoreWrite::unwrittenSinceCommit(const Mark& before) const {
  // The begin of this transaction is the one event since the commit.
  return lastCommit_ && lastCommit_->before == before && events_ == lastCommit_->eventsAfter + 1 && isWriting() &&
         sqlite3_total_changes64(db_) == before.changes && dataVersion() == lastCommit_->dataVersion;
}

}  // namespace zqplatform
