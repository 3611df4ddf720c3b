/*
 * Reads and writes rows of ZQQ_CNTL, each found by queue id, section number and control type. The
 * fifteen values after these keys travel as one int array between init() or a query result and the
 * fields, so the array, the select lists and setPositionFields() must share one order. insertRow()
 * and updateRow() take the fields directly and list them in their own statements. select() fills a
 * list from the object's current keys, while the three-key select() loads a single row into the
 * object itself.
 */
#include "queue/db/ZQQDBControl.h"

#include "sqlobj/SQLrow.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

constexpr const char* kSource = "queue/db/ZQQDBControl";
constexpr const char* kSessionOk = "mySession && mySession->Ok()";
// CNTL_STYLE to MSG_CNT: the fifteen columns after the keys.
constexpr int kPositionColumns = 15;

}  // namespace

// The body's clear() gives all keys and values their -1. myRowsShared is set in the initialiser
// list because clear() already passes it on when it empties the row list.
ZQQDBControl::ZQQDBControl(DbmsSession* session) : ZQQDBAbs(session), myRowsShared(0) {
  clear();
  ZQQDB_SESSION_PRECONDITION("ZQQDBControl::ZQQDBControl()", sessionOk(), kSessionOk);
}

ZQQDBControl::~ZQQDBControl() { emptyRows(myRowList, myRowsShared); }

// The one place that ties an array index to a field: index 0 is myCntlStyle and index 14 is
// myMsgCnt. All are plain ints, so a swapped pair would compile and silently store values in the
// wrong fields.
void ZQQDBControl::setPositionFields(const int values[kPositionColumns]) {
  int* fields[kPositionColumns] = {&myCntlStyle,  &myQueDisbl,      &myQueOffset,   &myWrapCnt,   &myLuwCnt,
                                   &myLuwLock,    &mySegNum,        &mySlotPhyLow,  &mySlotPhyHi, &mySlotLgclLow,
                                   &mySlotLgclHi, &myRefreshOffset, &myRefreshWrap, &mySectnSize, &myMsgCnt};
  for (int i = 0; i < kPositionColumns; ++i) *fields[i] = values[i];
}

// firstColumn is the result column of CNTL_STYLE. It is 1 for the list read, where CNTL_TYPE comes
// first, and 0 for the single-row read; MSG_CNT is thus column 15 or 14. After a false answer the
// array may be partly filled, and callers must not use it.
bool ZQQDBControl::readPositionFields(SQLrow* row, int firstColumn, int values[kPositionColumns]) {
  for (int i = 0; i < kPositionColumns; ++i) {
    if (!readInt(row, firstColumn + i, values[i])) return false;
  }
  return true;
}

// Fills keys and values without touching the table. Only the keys, the type and the style are
// checked for range; the other values are taken as given. The checks run before any field changes.
int ZQQDBControl::init(int aQueID, int aSectnNum, int aCntlType, int aCntlStyle, int aQueDisbl, int aQueOffset,
                       int aWrapCnt, int aLuwCnt, int aLuwLock, int aSegNum, int aSlotPhyLow, int aSlotPhyHi,
                       int aSlotLgclLow, int aSlotLgclHi, int aRefreshOffset, int aRefreshWrap, int aSectnSize,
                       int aMsgCnt) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBControl::init()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBControl::init()", aQueID>=0 && aSectnNum>=0 && aCntlType>=ZQQ_CNTL_TYPE_PUT && aCntlType<=ZQQ_CNTL_TYPE_ARCH);
  // clang-format on
  ZQ_RANGE_PRECONDITION("ZQQDBControl::init()", aCntlStyle >= 0 && aCntlStyle <= 2);
  // The listed rows belong to the former keys, so they are dropped before new ones are set.
  emptyRows(myRowList, myRowsShared);
  clearSessionErrors();
  myQueID = aQueID;
  mySectnNum = aSectnNum;
  myCntlType = aCntlType;
  // Same order as in setPositionFields(), which is also the order of the parameters after the
  // three keys.
  const int values[kPositionColumns] = {aCntlStyle,  aQueDisbl,      aQueOffset,   aWrapCnt,   aLuwCnt,
                                        aLuwLock,    aSegNum,        aSlotPhyLow,  aSlotPhyHi, aSlotLgclLow,
                                        aSlotLgclHi, aRefreshOffset, aRefreshWrap, aSectnSize, aMsgCnt};
  setPositionFields(values);
  return 1;
}

// Uses myQueID and mySectnNum as input, so they have to be set beforehand; a new or cleared object
// has -1 in both and fails the check. The type is not part of the where clause, so one call lists
// the section's rows of every type.
int ZQQDBControl::select() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBControl::select()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBControl::select()", myQueID>=0 && mySectnNum>=0);
  // clang-format on
  emptyRows(myRowList, myRowsShared);
  int n = runFormatted(kSource, __LINE__,
                       "       select           CNTL_TYPE, CNTL_STYLE, QUE_DISBL,"
                       "           QUE_OFFSET, WRAP_CNT, LUW_CNT, LUW_LOCK, SEG_NUM,"
                       "           SLOT_PHY_LOW, SLOT_PHY_HI, SLOT_LGCL_LOW, SLOT_LGCL_HI,"
                       "           REFRESH_OFFSET, REFRESH_WRAP, SECTN_SIZE, MSG_CNT        from           ZQQ_CNTL"
                       "        where           QUE_ID = %d and SECTN_NUM = %d",
                       myQueID, mySectnNum);
  // The two keys are not in the select list, so each new row gets them from these copies. As
  // copies they also stay valid if clear() resets this object's fields.
  int queID = myQueID, sectnNum = mySectnNum;
  return listAnswer<ZQQDBControl>(
      n, myRowList, "ZQQDBControl::select new ZQQDBControl", kSource, __LINE__,
      [queID, sectnNum](SQLrow* row, ZQQDBControl& into) {
        int type = 0;
        int values[kPositionColumns];
        if (!readInt(row, 0, type) || !readPositionFields(row, 1, values)) {
          return false;
        }
        into.myQueID = queID, into.mySectnNum = sectnNum;
        into.myCntlType = type;
        into.setPositionFields(values);
        return true;
      },
      [this] { clear(); });
}

// Loads the row into this object. The keys are taken over only after a full read, so the object
// either describes the row found or is cleared, never a mix of both.
int ZQQDBControl::select(int aQueID, int aSectnNum, int aCntlType) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBControl::select()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBControl::select()", aQueID>=0 && aSectnNum>=0);
  ZQ_RANGE_PRECONDITION("ZQQDBControl::select()", aCntlType>=1&&aCntlType<=ZQQ_CNTL_TYPE_ARCH);
  // clang-format on
  int n = runFormatted(kSource, __LINE__,
                       "       select           CNTL_STYLE, QUE_DISBL,"
                       "           QUE_OFFSET, WRAP_CNT, LUW_CNT, LUW_LOCK, SEG_NUM,"
                       "           SLOT_PHY_LOW, SLOT_PHY_HI, SLOT_LGCL_LOW, SLOT_LGCL_HI,"
                       "           REFRESH_OFFSET, REFRESH_WRAP, SECTN_SIZE, MSG_CNT        from           ZQQ_CNTL"
                       "        where           QUE_ID = %d and SECTN_NUM = %d and CNTL_TYPE = %d",
                       aQueID, aSectnNum, aCntlType);
  // Not initialised, and filled only when exactly one row was read. The two exits below keep every
  // other case from reaching setPositionFields().
  int values[kPositionColumns];
  if (n < 0 || (n == 1 && !readPositionFields(resultRow(0), 0, values))) {
    record(kSource, __LINE__);
    clear();
    return 0;
  }
  // A missing row is an ordinary answer: the object is cleared and 0 returned, but nothing is
  // recorded.
  if (n != 1) {
    clear();
    return 0;
  }
  myQueID = aQueID;
  mySectnNum = aSectnNum;
  myCntlType = aCntlType;
  setPositionFields(values);
  return 1;
}

// Lends its argument to select() through the key fields, as that method has no parameters. An
// object with keys 5 and 2 that calls select(7) lists queue 7, section 0, and has 5 and 2 again
// afterwards. The range check on the id is the one in select().
int ZQQDBControl::select(int aQueID) {
  int keptQueID = myQueID, keptSectnNum = mySectnNum;
  myQueID = aQueID;
  mySectnNum = 0;
  int result = select();
  // Restored after a failure too. If select() cleared the object, only these two keys come back;
  // the type and the fifteen values remain -1.
  myQueID = keptQueID;
  mySectnNum = keptSectnNum;
  return result;
}

// Inserts the object as it stands. The checks cover the keys, the type and the style, so a cleared
// object is refused, but the other fourteen values go to the table unchecked. The 18 arguments,
// three keys and fifteen values, must follow the column list exactly, since all are %d and a swap
// would go unnoticed.
int ZQQDBControl::insertRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBControl::insertRow()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBControl::insertRow()", myQueID>=0 && mySectnNum>=0);
  ZQ_RANGE_PRECONDITION("ZQQDBControl::insertRow()", myCntlType>=1&&myCntlType<=3&&myCntlStyle>=0&&myCntlStyle<=2);
  // clang-format on
  int n = runFormatted(kSource, __LINE__,
                       "       insert into ZQQ_CNTL         ( QUE_ID, SECTN_NUM, CNTL_TYPE, CNTL_STYLE, QUE_DISBL,"
                       "           QUE_OFFSET, WRAP_CNT, LUW_CNT, LUW_LOCK, SEG_NUM,"
                       "           SLOT_PHY_LOW, SLOT_PHY_HI, SLOT_LGCL_LOW, SLOT_LGCL_HI,"
                       "           REFRESH_OFFSET, REFRESH_WRAP, SECTN_SIZE, MSG_CNT,"
                       "           FILLER1, FILLER2, FILLER3, FILLER4, FILLER5, FILLER6)        values"
                       "         ( %d, %d, %d, %d, %d, %d, %d, %d, %d, %d,"
                       "         %d, %d, %d, %d, %d, %d, %d, %d,          ' ' ,' ',' ',' ',' ', ' ')",
                       myQueID, mySectnNum, myCntlType, myCntlStyle, myQueDisbl, myQueOffset, myWrapCnt, myLuwCnt,
                       myLuwLock, mySegNum, mySlotPhyLow, mySlotPhyHi, mySlotLgclLow, mySlotLgclHi, myRefreshOffset,
                       myRefreshWrap, mySectnSize, myMsgCnt);
  // The callback gives oneRowAnswer() the means to clear this object, so a caller should not count
  // on the fields after an answer other than success.
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

// Overwrites all fifteen values of the row with the object's keys. To change one value, load the
// row with the three-key select() first; otherwise fields still at -1 are written too. In the
// argument list the keys come last, because the where clause follows the set clause.
int ZQQDBControl::updateRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBControl::updateRow()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBControl::updateRow()", myQueID>=0 && mySectnNum>=0);
  ZQ_RANGE_PRECONDITION("ZQQDBControl::updateRow()", myCntlType>=1&&myCntlType<=3&&myCntlStyle>=0&&myCntlStyle<=2);
  // clang-format on
  int n = runFormatted(kSource, __LINE__,
                       "       update            ZQQ_CNTL        set            CNTL_STYLE = %d,"
                       "            QUE_DISBL = %d, QUE_OFFSET = %d, WRAP_CNT = %d,"
                       "            LUW_CNT = %d, LUW_LOCK = %d, SEG_NUM = %d,"
                       "            SLOT_PHY_LOW = %d, SLOT_PHY_HI = %d,"
                       "            SLOT_LGCL_LOW = %d, SLOT_LGCL_HI = %d,"
                       "            REFRESH_OFFSET = %d, REFRESH_WRAP = %d,"
                       "            SECTN_SIZE = %d, MSG_CNT = %d        where            QUE_ID = %d and"
                       "            SECTN_NUM = %d and            CNTL_TYPE = %d",
                       myCntlStyle, myQueDisbl, myQueOffset, myWrapCnt, myLuwCnt, myLuwLock, mySegNum, mySlotPhyLow,
                       mySlotPhyHi, mySlotLgclLow, mySlotLgclHi, myRefreshOffset, myRefreshWrap, mySectnSize, myMsgCnt,
                       myQueID, mySectnNum, myCntlType);
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

// Needs only the three keys; the style and the other values play no part, so they may still be -1.
int ZQQDBControl::deleteRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBControl::deleteRow()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBControl::deleteRow()", myQueID>=0 && mySectnNum>=0 && myCntlType>=1 && myCntlType<=3);
  // clang-format on
  int n = runFormatted(kSource, __LINE__,
                       "       delete from            ZQQ_CNTL        where"
                       "            QUE_ID = %d and SECTN_NUM = %d and CNTL_TYPE = %d",
                       myQueID, mySectnNum, myCntlType);
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

// Removes the control rows of all queues and sections, whatever keys this object holds.
int ZQQDBControl::deleteTable() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBControl::deleteTable()", sessionOk(), kSessionOk);
  return runDeleteTable("       delete from ZQQ_CNTL", kSource, __LINE__);
}

int ZQQDBControl::clear() {
  myQueID = -1;
  mySectnNum = -1;
  myCntlType = -1;
  // All fifteen must be written out: an initialiser left off would become 0, which is a valid
  // style, and not the -1 that marks an unset field.
  const int values[kPositionColumns] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  setPositionFields(values);
  clearRows();
  return 1;
}

// Drops the listed rows only; keys and values stay, so select() can be called again at once.
int ZQQDBControl::clearRows() {
  emptyRows(myRowList, myRowsShared);
  return 1;
}
