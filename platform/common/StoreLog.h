// The room a store's engine file holds for later writes, and the write-ahead
// log kept to a bounded size: a large write that was rolled back, or
// committed and then deleted, leaves room inside the file (free pages) and
// a long log behind it. The free pages count as room for a store's disk
// reserve, and the log is cut back once it is checkpointed, so that the
// room such a write took comes back without an administrator.
#ifndef ZQ_PLATFORM_COMMON_STORELOG_H_
#define ZQ_PLATFORM_COMMON_STORELOG_H_

#include <chrono>
#include <cstdint>
#include <optional>

struct sqlite3;
struct sqlite3_file;

namespace zqplatform {

class LockWait;

// The size the write-ahead log is cut back to once it has been checkpointed
// (about what the engine's automatic checkpoints let it reach); a longer
// log is cut to nothing as soon as no other connection reads from it.
constexpr std::int64_t kLogSizeLimit = 4 * 1024 * 1024;

// Holds db's log to kLogSizeLimit after each checkpoint, and lets a delete
// write only the pages it changes anyway: the pages it frees are left as
// they are (the file is its owner's only, and no session reads raw pages)
// rather than overwritten, so that a get or back-out of a large message
// needs little room in the log, as the disk reserve assumes. False when
// the engine refused.
bool limitLogRoom(sqlite3* db);

// The length of db's write-ahead log file; 0 when it has none.
std::int64_t logFileBytes(sqlite3* db);
// Where the committed frames of db's write-ahead log end, as the log's
// index shared by every connection says, without a call to the system once
// the index is mapped; the log file's length when the index cannot be read.
// The file is longer only by frames a write left behind uncommitted (which
// its own connection knows of) or after the log began again at its start
// (which the engine cuts to kLogSizeLimit at that log's first commit).
std::int64_t committedLogBytes(sqlite3* db);
// The bytes a checkpoint has still to copy from db's log into its file (the
// committed frames it has not copied yet), which the file may grow by; the
// log file's length when the log's index cannot be read.
std::int64_t uncopiedLogBytes(sqlite3* db);

// How a cut of the log ended: cut to nothing; kept by another connection
// that reads an older state of the file or is at work in the log; left as
// it was because the file could not grow to take the log's copy (the disk
// is full); left to another connection that is copying it into the file
// (see cutLog's besideCopy); or left as it was while another connection
// holds the log's checkpoint (a copy besideCopy does not allow appending
// beside, or a look at how far a copy gets: copyLogAsFar).
enum class LogCut { kCut, kKept, kNoRoom, kCopying, kAnotherCopies };

// When a writer leaves a long log to another connection's copy of it and
// appends beside it (cutLog): the copy reaches to within pastCopy bytes of
// the log's end, and either it set out from the log's first frame (the log
// holds nothing older than the commits it copies, so the log grows beside
// it by no more than what is appended while it runs) or the log is no
// longer than longestLog. A copy that set out from where an earlier one
// stopped copies what was appended beside that one: writers that kept
// appending beside such copies would keep the log from ever being wholly
// copied and cut, and it would grow for as long as they overlap.
struct BesideCopy {
  std::int64_t pastCopy = 0;
  std::int64_t longestLog = 0;
};

// Outside a transaction: copies db's log into its file as far as the
// readers let it, without keeping writers out (they append to the log
// meanwhile), and then cuts it to nothing once no other connection is
// writing or reading from it, waiting up to `wait` for them (not at all by
// default); otherwise leaves it for a later call. A log another connection
// is copying is waited for within `wait` as well; with besideCopy, it is
// left to that connection at once (kCopying) when its copy is seen to be
// one besideCopy allows: the log is then long only because it is not
// copied yet, and no reader keeps an older state of it (the copy would
// stop short of that state); another connection's checkpoint that it does
// not allow, still running when the wait ends, answers kAnotherCopies.
// Afterwards db's busy handler is busyWait's
// (LockWait::busyHandler).
LogCut cutLog(sqlite3* db, LockWait* busyWait, std::chrono::milliseconds wait = {},
              std::optional<BesideCopy> besideCopy = std::nullopt);

// Outside a transaction: copies db's log into its file as far as the
// readers let it, as the engine does on its own after a commit that leaves
// the log long, without waiting for anyone or keeping writers out; nothing
// when another connection is copying it already.
void copyLog(sqlite3* db);

// copyLog, answering how far the copy reached: the frames of the log it
// has copied so far, counted from the log's start, and whether that is the
// whole log (no connection reading an older state stopped it short);
// nullopt when another connection is copying the log meanwhile. It holds
// no lock a writer needs, so a writer waiting for the readers of a long log
// looks with it, out of the write turn, whether they have moved on.
struct LogCopied {
  int frames = 0;
  bool whole = false;
};
std::optional<LogCopied> copyLogAsFar(sqlite3* db);
// Whether another connection's copy of db's log is seen under way, one
// that has frames left to copy (not a look like copyLogAsFar's that the
// readers stopped where an earlier copy had), or one left unfinished.
bool copyUnderWay(sqlite3* db);

// The bytes the database file `databaseFile` must grow by to take every
// page its log's committed frames hold (the database's size that the last
// commit left, less the file's length): what copying the log into the file
// needs of the disk, however long the log, since a page within the file is
// written in place. Read through the file's own methods only (the log's
// shared index and the file's length), so that it may be asked from inside
// the engine's writes; -1 when the index cannot be read.
std::int64_t copyGrowthBytes(sqlite3_file* databaseFile);

// The bytes of the free pages inside db's main file, which later writes
// take before the file grows; 0 when they cannot be read.
std::int64_t freePageBytes(sqlite3* db);

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_STORELOG_H_
