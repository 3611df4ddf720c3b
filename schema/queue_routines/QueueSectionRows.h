// The rows of one queue section as the page routines see them: its three
// position rows (ZQQ_CNTL), the segment that holds a logical slot (ZQQ_SEG)
// and the physical slots (ZQQ_SLOT). Every value reaches SQL as a bound
// parameter; every statement runs in the calling block's transaction.
#ifndef ZQ_SCHEMA_QUEUE_ROUTINES_QUEUESECTIONROWS_H_
#define ZQ_SCHEMA_QUEUE_ROUTINES_QUEUESECTIONROWS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"

namespace zqqschema {

constexpr int kBlocksPerPage = 8;
constexpr int kBlockSize = 235;
constexpr int kPageSize = kBlocksPerPage * kBlockSize;
constexpr int kTimeStampWidth = 21;

enum ControlType : int { kPutControl = 1, kGetControl = 2, kArchiveControl = 3 };

// The columns of a ZQQ_CNTL row after its keys.
struct ControlRow {
  int64_t style = 0, disabled = 0, offset = 0, wrap = 0, luwCount = 0, luwLock = 0;
  int64_t segment = 0, phyLow = 0, phyHi = 0, lgclLow = 0, lgclHi = 0;
  int64_t refreshOffset = 0, refreshWrap = 0, sectionSize = 0, messageCount = 0;
  int64_t rowid = 0;  // where the engine keeps the row, for its update

  // The position as a count of slots since the section began.
  int64_t linear() const { return wrap * sectionSize + offset; }
};

struct SegmentRow {
  int64_t number = 0, phyLow = 0, phyHi = 0, lgclLow = 0, lgclHi = 0;
};

// Where a page of ZQQ_SLOT stands in its message, and its physical slot
// (-1 for none).
struct PageOrder {
  int64_t slot = -1, wrap = 0, dataSize = 0, messageSegment = 0, messageTotal = 0;
};

// One page of ZQQ_SLOT.
struct PageRow {
  int64_t wrap = 0, dataSize = 0, messageSegment = 0, messageTotal = 0;
  int64_t luwIndicator = 0, luwSegment = 0, luwTotal = 0;
  std::string timeStamp;
  zqdb::DbValue blocks[kBlocksPerPage];  // bytes, kBlockSize of each
  // Of a page read: how many of its leading bytes the stored blocks hold
  // (a block stored shorter than kBlockSize ends them).
  int64_t heldBytes = 0;
};

// A block as exactly kBlockSize bytes: NULL or a shorter block padded with
// zeros, text read as hex digits. A longer block is refused with "<what>
// longer than 235 bytes", text that is not hex digits as its conversion
// fails. A block already of that size is taken over without a copy.
zqdb::DbStatus fullBlock(zqdb::DbValue&& value, const char* what, zqdb::DbValue* out);

// How a page call ended: it failed (and is undone), refused (and changed
// nothing) or succeeded.
enum class CallEnd { kFailed, kRefused, kSucceeded };

class KeptSectionRows;

// Writes a position row where its read found it (row.rowid). *changed, when
// given, receives the rows written.
zqdb::DbStatus writeControlRow(zqdb::DbConnection& connection, int64_t queueId, int64_t section, ControlType type,
                               const ControlRow& row, int64_t* changed = nullptr);

// One page call's view of a section. What it reads under the session's
// write lock it keeps for the session's next page calls of the same
// transaction (KeptSectionRows), once the call has ended without failing.
class QueueSectionRows {
 public:
  QueueSectionRows(zqdb::DbConnection& connection, int64_t queueId, int64_t section);

  // Takes the row lock of one position row and reads all three (put, get,
  // archive) in one statement, for control(); nothing when they are kept.
  zqdb::DbStatus readControls(ControlType locked);
  // A row that readControls read; *found tells whether it exists. A stored
  // value that is not a 32-bit integer fails only the row asked for.
  zqdb::DbStatus control(ControlType type, ControlRow* row, bool* found) const;
  // True when every statement of the call stands alone: a write changes
  // its own row and nothing else, and the lock a first call takes changes
  // no value, so a failed statement leaves nothing behind it
  // (KeptSectionRows::catalogueKnownPlain). False until the catalogue has
  // been read.
  bool statementsStandAlone();
  // The call's new position row, held by the session instead of written
  // (KeptSectionRows::holdControl) and so written by the session later: true
  // when it is, false when the call must write it.
  bool holdControl(ControlType type, const ControlRow& row);
  // Writes the position, its segment and the message count of a row.
  zqdb::DbStatus writeControl(ControlType type, const ControlRow& row);

  // The position after `row` (the next logical slot, wrapping after the
  // last one) and the segment that holds it: the one segment of the section
  // whose logical slots include it. *found is false when the position is
  // out of the section or not exactly one segment holds the next slot.
  zqdb::DbStatus advance(const ControlRow& row, ControlRow* next, bool* found);
  // The physical slot of the position that `row` names.
  static int64_t physicalSlot(const ControlRow& row) { return row.phyLow + (row.offset - row.lgclLow); }

  zqdb::DbStatus readPage(int64_t slot, PageRow* page, bool* found);
  // The page's place in its message (wrap, size, page number and count),
  // without its data.
  zqdb::DbStatus readPageOrder(int64_t slot, PageOrder* page, bool* found);
  // Writes the page, whose blocks it takes over.
  zqdb::DbStatus writePage(int64_t slot, PageRow&& page, bool* found);

  // At the end of the call, whatever its outcome (KeptSectionRows::endCall):
  // after one that did not fail, what it read and wrote is kept for the
  // next. A failure returned fails the call.
  zqdb::DbStatus endCall(CallEnd end);

 private:
  // The section's segments read in one statement and kept, unless one of
  // them holds a value other than a 32-bit integer or they are too many to
  // search one by one.
  zqdb::DbStatus readSegments();
  zqdb::DbStatus segmentOf(int64_t offset, SegmentRow* segment, bool* found);
  // Converts and keeps the three rows readControls read, unless a row fails.
  void keepControls();

  zqdb::DbConnection& connection_;
  int64_t queueId_;
  int64_t section_;
  KeptSectionRows& kept_;
  std::vector<std::vector<zqdb::DbValue>> controls_;  // CNTL_TYPE first
};

// True for the failures of a statement that waited for another session.
bool isLockConflict(const zqdb::DbStatus& status);

}  // namespace zqqschema

#endif  // ZQ_SCHEMA_QUEUE_ROUTINES_QUEUESECTIONROWS_H_
