#include "schema/queue_routines/QueueSectionRows.h"

#include <algorithm>
#include <vector>

#include "schema/queue_routines/KeptSectionRows.h"

namespace zqqschema {

namespace {

using zqdb::DbStatus;
using zqdb::DbValue;
using Rows = std::vector<std::vector<DbValue>>;

// The lock is a change that changes nothing: it makes the row this
// session's until the transaction ends.
constexpr const char kLockControl[] =
    "UPDATE ZQQ_CNTL SET QUE_DISBL = QUE_DISBL WHERE QUE_ID = :q AND SECTN_NUM = :s AND CNTL_TYPE = :t";
// All three rows in one statement, by a range of the key rather than a list,
// which the engine would first copy into a table of its own.
constexpr const char kReadControls[] =
    "SELECT CNTL_TYPE, CNTL_STYLE, QUE_DISBL, QUE_OFFSET, WRAP_CNT, LUW_CNT, LUW_LOCK, SEG_NUM, SLOT_PHY_LOW,"
    " SLOT_PHY_HI, SLOT_LGCL_LOW, SLOT_LGCL_HI, REFRESH_OFFSET, REFRESH_WRAP, SECTN_SIZE, MSG_CNT, rowid"
    " FROM ZQQ_CNTL WHERE QUE_ID = :q AND SECTN_NUM = :s AND CNTL_TYPE BETWEEN 1 AND 3";
// A position row is written where its read found it, by the engine's own
// row number rather than through the key's index; the key stays in the
// condition, so a row that is no longer there is not written.
constexpr const char kWriteControl[] =
    "UPDATE ZQQ_CNTL SET QUE_OFFSET = :o, WRAP_CNT = :w, SEG_NUM = :g, SLOT_PHY_LOW = :pl, SLOT_PHY_HI = :ph,"
    " SLOT_LGCL_LOW = :ll, SLOT_LGCL_HI = :lh, MSG_CNT = :m"
    " WHERE rowid = :r AND QUE_ID = :q AND SECTN_NUM = :s AND CNTL_TYPE = :t";

// The segment that holds a logical slot :o of the section.
#define ZQQ_SEGMENT_COLUMNS "SEG_NUM, SLOT_PHY_LOW, SLOT_PHY_HI, SLOT_LGCL_LOW, SLOT_LGCL_HI"
#define ZQQ_SECTION_SEGMENTS " FROM ZQQ_SEG WHERE QUE_ID = :q AND SECTN_NUM = :s"
constexpr const char kSegmentOf[] =
    "SELECT " ZQQ_SEGMENT_COLUMNS ZQQ_SECTION_SEGMENTS " AND SLOT_LGCL_LOW <= :o AND :o <= SLOT_LGCL_HI";
// The segments of a section are kept when they are at most this many;
// they are read with one more, to tell.
constexpr size_t kMostKeptSegments = 64;
constexpr const char kSegments[] = "SELECT " ZQQ_SEGMENT_COLUMNS ZQQ_SECTION_SEGMENTS " LIMIT 65";
constexpr const char kReadPage[] =
    "SELECT WRAP_CNT, DATA_SIZE, MSG_SEG, MSG_TOT, LUW_IND, LUW_SEG, LUW_TOT, DT_TM, DATA_BLK1, DATA_BLK2, DATA_BLK3,"
    " DATA_BLK4, DATA_BLK5, DATA_BLK6, DATA_BLK7, DATA_BLK8 FROM ZQQ_SLOT WHERE SLOT = :slot";
#undef ZQQ_SEGMENT_COLUMNS
#undef ZQQ_SECTION_SEGMENTS

// The integer of a stored column; a NULL or a value outside 32 bits fails.
DbStatus storedInteger(const DbValue& value, const char* column, int64_t* out) {
  int64_t number = 0;
  if (value.isNull() || !value.toInteger(&number).ok() || number < INT32_MIN || number > INT32_MAX) {
    return DbStatus::error(zqdb::kValueError, std::string("stored ") + column + " is not a 32-bit integer");
  }
  *out = number;
  return DbStatus::success();
}

// The columns of a row from `first` on, in order.
DbStatus storedIntegers(const std::vector<DbValue>& row, const std::vector<std::pair<const char*, int64_t*>>& columns,
                        size_t first = 0) {
  for (size_t i = 0; i < columns.size(); ++i) {
    DbStatus status = storedInteger(row[first + i], columns[i].first, columns[i].second);
    if (!status.ok()) return status;
  }
  return DbStatus::success();
}

// The position columns of a control row, from `first` on.
DbStatus storedControl(const std::vector<DbValue>& row, size_t first, ControlRow* out) {
  ControlRow read;
  DbStatus status = storedIntegers(row,
                                   {{"CNTL_STYLE", &read.style},
                                    {"QUE_DISBL", &read.disabled},
                                    {"QUE_OFFSET", &read.offset},
                                    {"WRAP_CNT", &read.wrap},
                                    {"LUW_CNT", &read.luwCount},
                                    {"LUW_LOCK", &read.luwLock},
                                    {"SEG_NUM", &read.segment},
                                    {"SLOT_PHY_LOW", &read.phyLow},
                                    {"SLOT_PHY_HI", &read.phyHi},
                                    {"SLOT_LGCL_LOW", &read.lgclLow},
                                    {"SLOT_LGCL_HI", &read.lgclHi},
                                    {"REFRESH_OFFSET", &read.refreshOffset},
                                    {"REFRESH_WRAP", &read.refreshWrap},
                                    {"SECTN_SIZE", &read.sectionSize},
                                    {"MSG_CNT", &read.messageCount}},
                                   first);
  read.rowid = row[first + 15].integerValue();
  if (status.ok()) *out = read;
  return status;
}

// True when every position column of the row would read back as a stored
// 32-bit integer, so that keeping the row answers as a fresh read would.
bool holdsStoredIntegers(const ControlRow& row) {
  for (int64_t value :
       {row.style, row.disabled, row.offset, row.wrap, row.luwCount, row.luwLock, row.segment, row.phyLow, row.phyHi,
        row.lgclLow, row.lgclHi, row.refreshOffset, row.refreshWrap, row.sectionSize, row.messageCount}) {
    if (value < INT32_MIN || value > INT32_MAX) return false;
  }
  return true;
}

// A segment from the columns of ZQQ_SEGMENT_COLUMNS.
DbStatus storedSegment(const std::vector<DbValue>& row, SegmentRow* out) {
  return storedIntegers(row, {{"SEG_NUM", &out->number},
                              {"SLOT_PHY_LOW", &out->phyLow},
                              {"SLOT_PHY_HI", &out->phyHi},
                              {"SLOT_LGCL_LOW", &out->lgclLow},
                              {"SLOT_LGCL_HI", &out->lgclHi}});
}

// True when every value of the row is stored as a 32-bit integer, so that
// comparing the converted values answers as the engine's comparison would.
bool allStoredIntegers(const std::vector<DbValue>& row) {
  for (const DbValue& value : row) {
    if (value.type() != zqdb::DbType::Integer || value.integerValue() < INT32_MIN || value.integerValue() > INT32_MAX) {
      return false;
    }
  }
  return true;
}

// A page from the columns of kReadPage. Its blocks are taken over.
// The bytes a stored block holds: none for NULL, text as hex digits.
int64_t storedLength(const DbValue& block) {
  if (block.isNull()) return 0;
  if (block.type() == zqdb::DbType::Bytes) return static_cast<int64_t>(block.data().size());
  std::string bytes;
  return block.toBytes(&bytes).ok() ? static_cast<int64_t>(bytes.size()) : 0;
}

DbStatus storedPage(std::vector<DbValue>& row, PageRow* page) {
  PageRow read;
  DbStatus status = storedIntegers(row, {{"WRAP_CNT", &read.wrap},
                                         {"DATA_SIZE", &read.dataSize},
                                         {"MSG_SEG", &read.messageSegment},
                                         {"MSG_TOT", &read.messageTotal},
                                         {"LUW_IND", &read.luwIndicator},
                                         {"LUW_SEG", &read.luwSegment},
                                         {"LUW_TOT", &read.luwTotal}});
  const DbValue& stamp = row[7];
  read.timeStamp = stamp.isNull() ? std::string() : stamp.toText();
  if (status.ok() && read.timeStamp.size() > static_cast<size_t>(kTimeStampWidth)) {
    status = DbStatus::error(zqdb::kValueError, "stored DT_TM longer than 21 characters");
  }
  bool whole = true;
  for (size_t i = 0; i < kBlocksPerPage && status.ok(); ++i) {
    const int64_t stored = storedLength(row[8 + i]);
    if (whole) read.heldBytes += std::min<int64_t>(stored, kBlockSize);
    whole = whole && stored >= kBlockSize;
    status = fullBlock(std::move(row[8 + i]), "stored data block", &read.blocks[i]);
  }
  if (status.ok()) *page = std::move(read);
  return status;
}

}  // namespace

DbStatus fullBlock(DbValue&& value, const char* what, DbValue* out) {
  if (value.type() == zqdb::DbType::Bytes && value.data().size() == static_cast<size_t>(kBlockSize)) {
    *out = std::move(value);
    return DbStatus::success();
  }
  std::string bytes;
  if (!value.isNull()) {
    DbStatus status = value.toBytes(&bytes);
    if (!status.ok()) return status;
  }
  if (bytes.size() > static_cast<size_t>(kBlockSize)) {
    return DbStatus::error(zqdb::kValueError, std::string(what) + " longer than 235 bytes");
  }
  bytes.resize(kBlockSize, '\0');
  *out = DbValue::bytes(bytes);
  return DbStatus::success();
}

bool isLockConflict(const DbStatus& status) {
  return status.code == zqdb::kLockTimeout || status.code == zqdb::kDeadlock;
}

QueueSectionRows::QueueSectionRows(zqdb::DbConnection& connection, int64_t queueId, int64_t section)
    : connection_(connection), queueId_(queueId), section_(section), kept_(KeptSectionRows::claim(connection)) {}

DbStatus QueueSectionRows::readControls(ControlType locked) {
  controls_.clear();
  if (kept_.section(queueId_, section_).controlsKept) return DbStatus::success();
  if (kept_.takeCarried(connection_) && kept_.section(queueId_, section_).controlsKept) return DbStatus::success();
  // The engine lets one session at a time write, to the whole database: a
  // session that has written in this transaction keeps every other one from
  // changing the row until it ends, so the lock would add nothing. (Pages of
  // one message, and a put and a get in one unit of work, come this way.)
  if (!connection_.hasUncommittedChanges()) {
    DbStatus status = connection_.execute(
        kLockControl, {DbValue::integer(queueId_), DbValue::integer(section_), DbValue::integer(locked)});
    if (!status.ok()) return status;
  }
  kept_.readUnderLock(connection_);
  DbStatus status =
      connection_.execute(kReadControls, {DbValue::integer(queueId_), DbValue::integer(section_)}, &controls_);
  if (status.ok()) keepControls();
  return status;
}

void QueueSectionRows::keepControls() {
  KeptSectionRows::Section& kept = kept_.section(queueId_, section_);
  for (int type = kPutControl; type <= kArchiveControl; ++type) {
    if (!control(static_cast<ControlType>(type), &kept.controls[type - 1], &kept.controlFound[type - 1]).ok()) return;
  }
  kept.controlsKept = true;
}

DbStatus QueueSectionRows::control(ControlType type, ControlRow* row, bool* found) const {
  const KeptSectionRows::Section& kept = kept_.section(queueId_, section_);
  if (kept.controlsKept) {
    *found = kept.controlFound[type - 1];
    if (*found) *row = kept.controls[type - 1];
    return DbStatus::success();
  }
  for (const std::vector<DbValue>& read : controls_) {
    // A fraction between two types is no row of either.
    if (read[0].type() == zqdb::DbType::Integer && read[0].integerValue() == type) {
      *found = true;
      return storedControl(read, 1, row);
    }
  }
  *found = false;
  return DbStatus::success();
}

DbStatus writeControlRow(zqdb::DbConnection& connection, int64_t queueId, int64_t section, ControlType type,
                         const ControlRow& row, int64_t* changed) {
  return connection.execute(
      kWriteControl,
      {DbValue::integer(row.offset), DbValue::integer(row.wrap), DbValue::integer(row.segment),
       DbValue::integer(row.phyLow), DbValue::integer(row.phyHi), DbValue::integer(row.lgclLow),
       DbValue::integer(row.lgclHi), DbValue::integer(row.messageCount), DbValue::integer(row.rowid),
       DbValue::integer(queueId), DbValue::integer(section), DbValue::integer(type)},
      nullptr, changed);
}

bool QueueSectionRows::statementsStandAlone() { return kept_.catalogueKnownPlain(connection_); }

bool QueueSectionRows::holdControl(ControlType type, const ControlRow& row) {
  // Kept, and so held, only while every column reads back as a fresh read
  // would take it.
  return holdsStoredIntegers(row) && kept_.holdControl(connection_, kept_.section(queueId_, section_), type, row);
}

DbStatus QueueSectionRows::writeControl(ControlType type, const ControlRow& row) {
  int64_t changed = 0;
  DbStatus status = writeControlRow(connection_, queueId_, section_, type, row, &changed);
  KeptSectionRows::Section& section = kept_.section(queueId_, section_);
  kept_.wroteControlAtOnce(section, type);
  if (status.ok() && changed == 1 && holdsStoredIntegers(row)) {
    kept_.wroteControl(section, type, row);
  } else {
    kept_.forgetAfterCall();
  }
  return status;
}

DbStatus QueueSectionRows::readSegments() {
  Rows rows;
  DbStatus status = connection_.execute(kSegments, {DbValue::integer(queueId_), DbValue::integer(section_)}, &rows);
  if (!status.ok() || rows.size() > kMostKeptSegments) return status;
  std::vector<SegmentRow> segments(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!allStoredIntegers(rows[i]) || !storedSegment(rows[i], &segments[i]).ok()) return DbStatus::success();
  }
  KeptSectionRows::Section& kept = kept_.section(queueId_, section_);
  kept.segments = std::move(segments);
  kept.segmentsKept = true;
  return status;
}

DbStatus QueueSectionRows::segmentOf(int64_t offset, SegmentRow* segment, bool* found) {
  *found = false;
  const KeptSectionRows::Section& kept = kept_.section(queueId_, section_);
  if (!kept.segmentsKept) {
    DbStatus status = readSegments();
    if (!status.ok()) return status;
  }
  if (kept.segmentsKept) {
    int holding = 0;
    for (const SegmentRow& candidate : kept.segments) {
      if (candidate.lgclLow <= offset && offset <= candidate.lgclHi && ++holding == 1) *segment = candidate;
    }
    *found = holding == 1;
    return DbStatus::success();
  }
  Rows rows;
  DbStatus status = connection_.execute(
      kSegmentOf, {DbValue::integer(queueId_), DbValue::integer(section_), DbValue::integer(offset)}, &rows);
  if (!status.ok() || rows.size() != 1) return status;
  status = storedSegment(rows[0], segment);
  *found = status.ok();
  return status;
}

DbStatus QueueSectionRows::advance(const ControlRow& row, ControlRow* next, bool* found) {
  *found = false;
  if (row.sectionSize < 1 || row.offset < 0 || row.offset >= row.sectionSize) return DbStatus::success();
  ControlRow moved = row;
  moved.offset = row.offset + 1;
  if (moved.offset == row.sectionSize) {
    moved.offset = 0;
    moved.wrap = row.wrap + 1;
    if (moved.wrap > INT32_MAX) return DbStatus::error(zqdb::kValueError, "wrap count past 32 bits");
  }
  SegmentRow segment;
  bool held = false;
  DbStatus status = segmentOf(moved.offset, &segment, &held);
  if (!status.ok() || !held) return status;
  moved.segment = segment.number;
  moved.phyLow = segment.phyLow;
  moved.phyHi = segment.phyHi;
  moved.lgclLow = segment.lgclLow;
  moved.lgclHi = segment.lgclHi;
  // A segment whose physical range is shorter than its logical one has no
  // slot for every offset it claims.
  *found = physicalSlot(moved) <= moved.phyHi;
  if (*found) *next = moved;
  return DbStatus::success();
}

DbStatus QueueSectionRows::readPage(int64_t slot, PageRow* page, bool* found) {
  Rows rows;
  DbStatus status = connection_.execute(kReadPage, {DbValue::integer(slot)}, &rows);
  *found = status.ok() && rows.size() == 1;
  return *found ? storedPage(rows[0], page) : status;
}

DbStatus QueueSectionRows::readPageOrder(int64_t slot, PageOrder* page, bool* found) {
  if (kept_.lastPage().slot == slot) {
    *page = kept_.lastPage();
    *found = true;
    return DbStatus::success();
  }
  Rows rows;
  DbStatus status = connection_.execute("SELECT WRAP_CNT, DATA_SIZE, MSG_SEG, MSG_TOT FROM ZQQ_SLOT WHERE SLOT = :slot",
                                        {DbValue::integer(slot)}, &rows);
  *found = status.ok() && rows.size() == 1;
  if (!*found) return status;
  page->slot = slot;
  return storedIntegers(rows[0], {{"WRAP_CNT", &page->wrap},
                                  {"DATA_SIZE", &page->dataSize},
                                  {"MSG_SEG", &page->messageSegment},
                                  {"MSG_TOT", &page->messageTotal}});
}

DbStatus QueueSectionRows::writePage(int64_t slot, PageRow&& page, bool* found) {
  PageOrder order{slot, page.wrap, page.dataSize, page.messageSegment, page.messageTotal};
  std::vector<DbValue> params = {DbValue::integer(page.wrap),           DbValue::integer(page.dataSize),
                                 DbValue::integer(page.messageSegment), DbValue::integer(page.messageTotal),
                                 DbValue::integer(page.luwIndicator),   DbValue::integer(page.luwSegment),
                                 DbValue::integer(page.luwTotal),       DbValue::text(page.timeStamp)};
  params.reserve(params.size() + kBlocksPerPage + 1);
  for (DbValue& block : page.blocks) params.push_back(std::move(block));
  params.push_back(DbValue::integer(slot));
  int64_t changed = 0;
  DbStatus status = connection_.execute(
      "UPDATE ZQQ_SLOT SET SLOT_SKIP = 0, WRAP_CNT = :w, DATA_SIZE = :d, MSG_SEG = :ms, MSG_TOT = :mt,"
      " LUW_IND = :li, LUW_SEG = :ls, LUW_TOT = :lt, DT_TM = :dt, DATA_BLK1 = :b1, DATA_BLK2 = :b2,"
      " DATA_BLK3 = :b3, DATA_BLK4 = :b4, DATA_BLK5 = :b5, DATA_BLK6 = :b6, DATA_BLK7 = :b7, DATA_BLK8 = :b8"
      " WHERE SLOT = :slot",
      params, nullptr, &changed);
  *found = status.ok() && changed == 1;
  if (*found) {
    kept_.wrotePage(order);
  } else {
    kept_.forgetAfterCall();
  }
  return status;
}

DbStatus QueueSectionRows::endCall(CallEnd end) { return kept_.endCall(connection_, end); }

}  // namespace zqqschema
