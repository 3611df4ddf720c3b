/*
 * Stores and finds the segments that place a section's logical slots on physical slots, as rows of
 * ZQQ_SEG keyed by queue, section and segment number. The list form of select() turns the rows of
 * a section into new objects in myRowList, while the lookups by segment number and by logical slot
 * share singleRowResult() and load the object itself. insertRow() derives the logical end from the
 * other three bounds; updateRow() writes the bounds as they are. A lookup that finds nothing
 * clears the object, keys included, so a caller sets the keys again before the next call.
 */
#include "queue/db/ZQQDBSegment.h"

#include "sqlobj/SQLrow.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

constexpr const char* kSource = "queue/db/ZQQDBSegment";
constexpr const char* kSessionOk = "mySession && mySession->Ok()";
constexpr int kCopy = 1;

// The four slot columns of a segment, in table order.
struct SlotRange {
  // The zeros are only starting values: a range is copied into an object after its four reads have
  // succeeded.
  int phyLow = 0, phyHi = 0, lgclLow = 0, lgclHi = 0;
};

// Reads four adjacent columns from firstColumn on: 1 when SEG_NUM comes first in the select list,
// 0 when it is absent. It stops at the first unreadable column and may leave the range partly
// filled, so callers use it only on true.
bool readRange(SQLrow* row, int firstColumn, SlotRange& range) {
  return ZQQDBAbs::readInt(row, firstColumn, range.phyLow) && ZQQDBAbs::readInt(row, firstColumn + 1, range.phyHi) &&
         ZQQDBAbs::readInt(row, firstColumn + 2, range.lgclLow) &&
         ZQQDBAbs::readInt(row, firstColumn + 3, range.lgclHi);
}

}  // namespace

// The list flag is set before the body runs because clear() passes it to emptyRows(). clear() then
// gives the remaining fields their unset values.
ZQQDBSegment::ZQQDBSegment(DbmsSession* session) : ZQQDBAbs(session), myOrderByPhysical(0), myRowsShared(0) {
  clear();
  ZQQDB_SESSION_PRECONDITION("ZQQDBSegment::ZQQDBSegment()", sessionOk(), kSessionOk);
}

// Setting myRowsShared to 1 makes the destructor leave the row objects to the source. Without it
// the same rows would be freed twice, once by the copy and once by the source.
ZQQDBSegment::ZQQDBSegment(const ZQQDBSegment& other)
    : ZQQDBAbs(other, kCopy),
      mySectnNum(other.mySectnNum),
      mySegNum(other.mySegNum),
      mySlotPhyLow(other.mySlotPhyLow),
      mySlotPhyHi(other.mySlotPhyHi),
      mySlotLgclLow(other.mySlotLgclLow),
      mySlotLgclHi(other.mySlotLgclHi),
      myOrderByPhysical(other.myOrderByPhysical),
      myRowList(other.myRowList),
      myRowsShared(1) {}

ZQQDBSegment::~ZQQDBSegment() { emptyRows(myRowList, myRowsShared); }

// Both ranges must run upwards, but their lengths are not compared. The logical end given here
// only has to pass the check when insertRow() follows, because insertRow() computes it anew.
int ZQQDBSegment::init(int aQueID, int aSectnNum, int aSegNum, int aSlotPhyLow, int aSlotPhyHi, int aSlotLgclLow,
                       int aSlotLgclHi) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSegment::init()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSegment::init", aQueID>=0 && aSectnNum>=0 && aSegNum>=0 && aSlotPhyLow>=0 && aSlotPhyHi >= 0 && aSlotLgclLow>=0 && aSlotLgclHi >= 0);
  // clang-format on
  ZQ_RANGE_PRECONDITION("ZQQDBSegment::init", aSlotPhyLow <= aSlotPhyHi && aSlotLgclLow <= aSlotLgclHi);
  emptyRows(myRowList, myRowsShared);
  clearSessionErrors();
  myQueID = aQueID;
  mySectnNum = aSectnNum;
  mySegNum = aSegNum;
  mySlotPhyLow = aSlotPhyLow;
  mySlotPhyHi = aSlotPhyHi;
  mySlotLgclLow = aSlotLgclLow;
  mySlotLgclHi = aSlotLgclHi;
  return 1;
}

// Stores the keys before reading, so they replace the object's former ones even when the read
// fails.
int ZQQDBSegment::select(int aQueID, int aSectnNum) {
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSegment::select", aQueID>=0);
  // clang-format on
  myQueID = aQueID;
  mySectnNum = aSectnNum;
  return select();
}

int ZQQDBSegment::select() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSegment::select()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSegment::select", myQueID>=0 && mySectnNum>=0);
  // clang-format on
  emptyRows(myRowList, myRowsShared);
  int n = runFormatted(kSource, __LINE__,
                       "       select           SEG_NUM,           SLOT_PHY_LOW,           SLOT_PHY_HI,"
                       "           SLOT_LGCL_LOW,           SLOT_LGCL_HI        from           ZQQ_SEG"
                       "        where           QUE_ID = %d and SECTN_NUM = %d        order by           %s",
                       myQueID, mySectnNum, myOrderByPhysical != 0 ? "SLOT_PHY_LOW" : "SEG_NUM");
  // A failed statement is recorded and keeps the keys, so the call can be repeated. An empty
  // result clears the object, which also sets myOrderByPhysical back to 0; a caller that wants
  // physical order must set it again.
  if (n <= 0) {
    if (n < 0) {
      record(kSource, __LINE__);
    } else {
      clear();
    }
    return 0;
  }
  // The query does not return the two keys, so they are copied into the listed objects. With them
  // a listed row can call its own updateRow() or deleteRow().
  int queID = myQueID, sectnNum = mySectnNum;
  int appended = appendRows<ZQQDBSegment>(n, myRowList, "ZQQDBSegment::select new ZQQDBSegment", kSource, __LINE__,
                                          [queID, sectnNum](SQLrow* row, ZQQDBSegment& into) {
                                            int segNum = 0;
                                            SlotRange range;
                                            if (!readInt(row, 0, segNum) || !readRange(row, 1, range)) return false;
                                            into.myQueID = queID, into.mySectnNum = sectnNum;
                                            into.mySegNum = segNum;
                                            into.mySlotPhyLow = range.phyLow, into.mySlotPhyHi = range.phyHi;
                                            into.mySlotLgclLow = range.lgclLow, into.mySlotLgclHi = range.lgclHi;
                                            return true;
                                          });
  // clear() also empties the list, so a caller does not get a partly filled one after a row
  // failed.
  if (appended != 1) clear();
  return appended == 1 ? 1 : 0;
}

// The answer of the single-row reads: n = 1 gives the row's values (the
// caller sets the keys), led by SEG_NUM when withSegNum; a failed or
// unreadable read is recorded; anything but one readable row clears the
// object.
int ZQQDBSegment::singleRowResult(int n, int line, bool withSegNum) {
  SlotRange range;
  // Starts from the present number, so that the assignment at the end changes nothing when SEG_NUM
  // was not selected.
  int segNum = mySegNum;
  SQLrow* row = resultRow(0);
  bool readable =
      n == 1 && (withSegNum ? readInt(row, 0, segNum) && readRange(row, 1, range) : readRange(row, 0, range));
  // The line comes from the caller, so the record points at the lookup that failed and not at this
  // helper. No row, or more than one, is not recorded.
  if (n < 0 || (n == 1 && !readable)) record(kSource, line);
  if (!readable) {
    clear();
    return 0;
  }
  mySegNum = segNum;
  mySlotPhyLow = range.phyLow, mySlotPhyHi = range.phyHi;
  mySlotLgclLow = range.lgclLow, mySlotLgclHi = range.lgclHi;
  return 1;
}

// The keys are stored only after the row has been read, because singleRowResult() resets them to
// -1 on any other outcome. A miss therefore also loses the keys the object held before the call.
int ZQQDBSegment::select(int aQueID, int aSectnNum, int aSegNum) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSegment::select()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSegment::select", aQueID>=0 && aSectnNum>=0 && aSegNum>=0);
  // clang-format on
  int n = runFormatted(kSource, __LINE__,
                       "       select           SLOT_PHY_LOW,           SLOT_PHY_HI,           SLOT_LGCL_LOW,"
                       "           SLOT_LGCL_HI        from           ZQQ_SEG"
                       "        where           QUE_ID = %d and SECTN_NUM = %d and SEG_NUM = %d",
                       aQueID, aSectnNum, aSegNum);
  if (singleRowResult(n, __LINE__, false) == 0) return 0;
  myQueID = aQueID;
  mySectnNum = aSectnNum;
  mySegNum = aSegNum;
  return 1;
}

// Both bounds are inclusive: a segment with logical slots 20 to 24 answers for 20 and 24 but not
// for 25. Segments of a section must not overlap, since two matching rows give n = 2, which clears
// the object and answers 0 like a miss.
int ZQQDBSegment::selectByOffset(int queOffset) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSegment::selectByOffset()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSegment::selectByOffset", myQueID>=0 && mySectnNum>=0 && queOffset>=0);
  // clang-format on
  int n = runFormatted(kSource, __LINE__,
                       "       select           SEG_NUM,           SLOT_PHY_LOW,           SLOT_PHY_HI,"
                       "           SLOT_LGCL_LOW,           SLOT_LGCL_HI        from           ZQQ_SEG"
                       "        where           QUE_ID = %d and SECTN_NUM = %d"
                       "           and SLOT_LGCL_LOW <= %d and %d <= SLOT_LGCL_HI",
                       myQueID, mySectnNum, queOffset, queOffset);
  return singleRowResult(n, __LINE__, true);
}

// Recomputes the logical end from the physical length: physical 10 to 19 with logical start 100
// gives 100 + (19 - 10) = 109. The second range check then stops a physical range that runs
// backwards, as its negative length would put the end below the start. The computed end stays in
// the object.
int ZQQDBSegment::insertRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSegment::insertRow()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSegment::insertRow", myQueID>=0 && mySectnNum>=0 && mySegNum>=0);
  // clang-format on
  mySlotLgclHi = mySlotLgclLow + (mySlotPhyHi - mySlotPhyLow);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSegment::insertRow", mySlotLgclLow>=0 && mySlotLgclHi>=mySlotLgclLow);
  // clang-format on
  int n =
      runFormatted(kSource, __LINE__,
                   "       insert into ZQQ_SEG              ( QUE_ID, SECTN_NUM, SEG_NUM, SLOT_PHY_LOW, SLOT_PHY_HI,"
                   "               SLOT_LGCL_LOW, SLOT_LGCL_HI, FILLER1, FILLER2, FILLER3,"
                   "              FILLER4, FILLER5, FILLER6, FILLER7)        values"
                   "              ( %d, %d, %d, %d, %d, %d, %d, ' ',' ',' ',' ',' ',' ',' ' )",
                   myQueID, mySectnNum, mySegNum, mySlotPhyLow, mySlotPhyHi, mySlotLgclLow, mySlotLgclHi);
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

// Unlike insertRow() this does not derive mySlotLgclHi: a caller that changes one bound also sets
// the others that depend on it. The three keys only select the row.
int ZQQDBSegment::updateRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSegment::updateRow()", sessionOk() && myQueID >= 0,
                             "mySession && mySession->Ok() && myQueID >= 0");
  int n = runFormatted(kSource, __LINE__,
                       "       update            ZQQ_SEG        set            SLOT_PHY_LOW = %d,"
                       "            SLOT_PHY_HI = %d,            SLOT_LGCL_LOW = %d,            SLOT_LGCL_HI = %d"
                       "        where            QUE_ID = %d and            SECTN_NUM = %d and            SEG_NUM = %d",
                       mySlotPhyLow, mySlotPhyHi, mySlotLgclLow, mySlotLgclHi, myQueID, mySectnNum, mySegNum);
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

// Only the three keys matter here; the slot bounds in the object are not compared with the stored
// row.
int ZQQDBSegment::deleteRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSegment::deleteRow()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSegment::deleteRow", myQueID>=0 && mySectnNum>=0 && mySegNum>=0);
  // clang-format on
  int n = runFormatted(kSource, __LINE__,
                       "       delete from           ZQQ_SEG        where           QUE_ID = %d and"
                       "           SECTN_NUM = %d and           SEG_NUM = %d",
                       myQueID, mySectnNum, mySegNum);
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

// Deletes the segments of all queues, including the rows of queue 0, section 0 that list the free
// ranges.
int ZQQDBSegment::deleteTable() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSegment::deleteTable()", sessionOk(), kSessionOk);
  return runDeleteTable("       delete from ZQQ_SEG", kSource, __LINE__);
}

// The -1 keys fail the range checks of the reads and writes that use the object's own keys, so a
// cleared object cannot address a row by mistake.
int ZQQDBSegment::clear() {
  myQueID = -1;
  mySectnNum = -1;
  mySegNum = -1;
  mySlotPhyLow = -1;
  mySlotPhyHi = -1;
  mySlotLgclLow = -1;
  mySlotLgclHi = -1;
  myOrderByPhysical = 0;
  clearRows();
  return 1;
}

// Drops the listed rows but keeps the object's own columns and sort choice, unlike clear().
int ZQQDBSegment::clearRows() {
  emptyRows(myRowList, myRowsShared);
  return 1;
}
