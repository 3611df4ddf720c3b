#include "schema/queue_routines/QueueSectionRows.h"

#include <vector>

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
    " SLOT_PHY_HI, SLOT_LGCL_LOW, SLOT_LGCL_HI, REFRESH_OFFSET, REFRESH_WRAP, SECTN_SIZE, MSG_CNT"
    " FROM ZQQ_CNTL WHERE QUE_ID = :q AND SECTN_NUM = :s AND CNTL_TYPE BETWEEN 1 AND 3";

// The segment that holds a logical slot :o of the section.
#define ZQQ_SEGMENT_COLUMNS(t) t "SEG_NUM, " t "SLOT_PHY_LOW, " t "SLOT_PHY_HI, " t "SLOT_LGCL_LOW, " t "SLOT_LGCL_HI"
#define ZQQ_SEGMENT_OF(t) \
  " WHERE " t "QUE_ID = :q AND " t "SECTN_NUM = :s AND " t "SLOT_LGCL_LOW <= :o AND :o <= " t "SLOT_LGCL_HI"
#define ZQQ_PAGE_COLUMNS(t)                                                                                    \
  t "WRAP_CNT, " t "DATA_SIZE, " t "MSG_SEG, " t "MSG_TOT, " t "LUW_IND, " t "LUW_SEG, " t "LUW_TOT, " t "DT_TM, " \
  t "DATA_BLK1, " t "DATA_BLK2, " t "DATA_BLK3, " t "DATA_BLK4, " t "DATA_BLK5, " t "DATA_BLK6, " t "DATA_BLK7, "  \
  t "DATA_BLK8"
constexpr size_t kSegmentColumns = 5;
constexpr const char kSegmentOf[] = "SELECT " ZQQ_SEGMENT_COLUMNS("") " FROM ZQQ_SEG" ZQQ_SEGMENT_OF("");
// A reader moves to the next slot and reads the page there: the segment and
// the page in one statement, the slot's SLOT first (NULL without a row).
constexpr const char kSegmentAndPageOf[] =
    "SELECT " ZQQ_SEGMENT_COLUMNS("g.") ", p.SLOT, " ZQQ_PAGE_COLUMNS("p.")
    " FROM ZQQ_SEG g LEFT JOIN ZQQ_SLOT p ON p.SLOT = g.SLOT_PHY_LOW + (:o - g.SLOT_LGCL_LOW)" ZQQ_SEGMENT_OF("g.");
constexpr const char kReadPage[] = "SELECT " ZQQ_PAGE_COLUMNS("") " FROM ZQQ_SLOT WHERE SLOT = :slot";
#undef ZQQ_SEGMENT_COLUMNS
#undef ZQQ_SEGMENT_OF
#undef ZQQ_PAGE_COLUMNS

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
  if (status.ok()) *out = read;
  return status;
}

// A page from the columns of kPageColumns, from `first` on. Its blocks are
// taken over.
DbStatus storedPage(std::vector<DbValue>& row, size_t first, PageRow* page) {
  PageRow read;
  DbStatus status = storedIntegers(row,
                                   {{"WRAP_CNT", &read.wrap},
                                    {"DATA_SIZE", &read.dataSize},
                                    {"MSG_SEG", &read.messageSegment},
                                    {"MSG_TOT", &read.messageTotal},
                                    {"LUW_IND", &read.luwIndicator},
                                    {"LUW_SEG", &read.luwSegment},
                                    {"LUW_TOT", &read.luwTotal}},
                                   first);
  const DbValue& stamp = row[first + 7];
  read.timeStamp = stamp.isNull() ? std::string() : stamp.toText();
  if (status.ok() && read.timeStamp.size() > static_cast<size_t>(kTimeStampWidth)) {
    status = DbStatus::error(zqdb::kValueError, "stored DT_TM longer than 21 characters");
  }
  for (size_t i = 0; i < kBlocksPerPage && status.ok(); ++i) {
    status = fullBlock(std::move(row[first + 8 + i]), "stored data block", &read.blocks[i]);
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
    : connection_(connection), queueId_(queueId), section_(section) {}

DbStatus QueueSectionRows::readControls(ControlType locked) {
  controls_.clear();
  // The engine lets one session at a time write, to the whole database: a
  // session that has written in this transaction keeps every other one from
  // changing the row until it ends, so the lock would add nothing. (Pages of
  // one message, and a put and a get in one unit of work, come this way.)
  if (!connection_.hasUncommittedChanges()) {
    DbStatus status = connection_.execute(
        kLockControl, {DbValue::integer(queueId_), DbValue::integer(section_), DbValue::integer(locked)});
    if (!status.ok()) return status;
  }
  return connection_.execute(kReadControls, {DbValue::integer(queueId_), DbValue::integer(section_)}, &controls_);
}

DbStatus QueueSectionRows::control(ControlType type, ControlRow* row, bool* found) const {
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

DbStatus QueueSectionRows::writeControl(ControlType type, const ControlRow& row) {
  return connection_.execute(
      "UPDATE ZQQ_CNTL SET QUE_OFFSET = :o, WRAP_CNT = :w, SEG_NUM = :g, SLOT_PHY_LOW = :pl, SLOT_PHY_HI = :ph,"
      " SLOT_LGCL_LOW = :ll, SLOT_LGCL_HI = :lh, MSG_CNT = :m"
      " WHERE QUE_ID = :q AND SECTN_NUM = :s AND CNTL_TYPE = :t",
      {DbValue::integer(row.offset), DbValue::integer(row.wrap), DbValue::integer(row.segment),
       DbValue::integer(row.phyLow), DbValue::integer(row.phyHi), DbValue::integer(row.lgclLow),
       DbValue::integer(row.lgclHi), DbValue::integer(row.messageCount), DbValue::integer(queueId_),
       DbValue::integer(section_), DbValue::integer(type)});
}

DbStatus QueueSectionRows::advance(const ControlRow& row, ControlRow* next, bool* found, PageRow* page,
                                   bool* pageFound) {
  *found = false;
  if (row.sectionSize < 1 || row.offset < 0 || row.offset >= row.sectionSize) return DbStatus::success();
  ControlRow moved = row;
  moved.offset = row.offset + 1;
  if (moved.offset == row.sectionSize) {
    moved.offset = 0;
    moved.wrap = row.wrap + 1;
    if (moved.wrap > INT32_MAX) return DbStatus::error(zqdb::kValueError, "wrap count past 32 bits");
  }
  Rows rows;
  DbValue queueId = DbValue::integer(queueId_), section = DbValue::integer(section_);
  DbValue offset = DbValue::integer(moved.offset);
  DbStatus status = page == nullptr ? connection_.execute(kSegmentOf, {queueId, section, offset}, &rows)
                                    : connection_.execute(kSegmentAndPageOf, {offset, queueId, section}, &rows);
  if (!status.ok() || rows.size() != 1) return status;
  status = storedIntegers(rows[0], {{"SEG_NUM", &moved.segment},
                                    {"SLOT_PHY_LOW", &moved.phyLow},
                                    {"SLOT_PHY_HI", &moved.phyHi},
                                    {"SLOT_LGCL_LOW", &moved.lgclLow},
                                    {"SLOT_LGCL_HI", &moved.lgclHi}});
  if (!status.ok()) return status;
  // A segment whose physical range is shorter than its logical one has no
  // slot for every offset it claims.
  *found = physicalSlot(moved) <= moved.phyHi;
  if (!*found) return DbStatus::success();
  *next = moved;
  if (page == nullptr) return DbStatus::success();
  // The slot joined is the position's unless stored values are not whole
  // numbers; the page is then read from the position's slot by itself.
  const DbValue& joined = rows[0][kSegmentColumns];
  if (joined.type() != zqdb::DbType::Integer || joined.integerValue() != physicalSlot(moved)) {
    return readPage(physicalSlot(moved), page, pageFound);
  }
  *pageFound = true;
  return storedPage(rows[0], kSegmentColumns + 1, page);
}

DbStatus QueueSectionRows::readPage(int64_t slot, PageRow* page, bool* found) {
  Rows rows;
  DbStatus status = connection_.execute(kReadPage, {DbValue::integer(slot)}, &rows);
  *found = status.ok() && rows.size() == 1;
  return *found ? storedPage(rows[0], 0, page) : status;
}

DbStatus QueueSectionRows::readPageOrder(int64_t slot, PageRow* page, bool* found) {
  Rows rows;
  DbStatus status = connection_.execute("SELECT WRAP_CNT, DATA_SIZE, MSG_SEG, MSG_TOT FROM ZQQ_SLOT WHERE SLOT = :slot",
                                        {DbValue::integer(slot)}, &rows);
  *found = status.ok() && rows.size() == 1;
  if (!*found) return status;
  return storedIntegers(rows[0], {{"WRAP_CNT", &page->wrap},
                                  {"DATA_SIZE", &page->dataSize},
                                  {"MSG_SEG", &page->messageSegment},
                                  {"MSG_TOT", &page->messageTotal}});
}

DbStatus QueueSectionRows::writePage(int64_t slot, PageRow&& page, bool* found) {
  std::vector<DbValue> params = {DbValue::integer(page.wrap),         DbValue::integer(page.dataSize),
                                 DbValue::integer(page.messageSegment), DbValue::integer(page.messageTotal),
                                 DbValue::integer(page.luwIndicator), DbValue::integer(page.luwSegment),
                                 DbValue::integer(page.luwTotal),     DbValue::text(page.timeStamp)};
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
  return status;
}

}  // namespace zqqschema
