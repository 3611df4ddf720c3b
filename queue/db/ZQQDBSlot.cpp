/*
 * Creates, reads, updates, counts and deletes the numbered rows of ZQQ_SLOT. An insert uses a
 * statement chosen by DBMS type and writes fixed starting values, so a new slot gets its real
 * column values from a later updateRow(). select() and updateRow() carry the nine columns held in
 * the object and leave the DATA_BLK columns alone. mySlot is the key throughout, and it is lost
 * when a read finds no row, because the object is then cleared.
 */
#include "queue/db/ZQQDBSlot.h"

#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLrow.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

constexpr const char* kSource = "queue/db/ZQQDBSlot";
constexpr const char* kSessionOk = "mySession && mySession->Ok()";

// The insert of a new slot for each DBMS type: %d the slot, %s the time stamp.
constexpr const char* kOracleInsert =
    "\tinsert into  \tZQQ_SLOT\t\t( SLOT, SLOT_SKIP, DATA_SIZE, WRAP_CNT,\t\tMSG_SEG, MSG_TOT, LUW_IND, LUW_SEG, "
    "LUW_TOT, DT_TM,\t\tDATA_BLK1, DATA_BLK2, DATA_BLK3, DATA_BLK4,\t\tDATA_BLK5, DATA_BLK6, DATA_BLK7, DATA_BLK8 )"
    "\tvalues\t\t( %d, 0, 0, 0, 0, 0, 0, 0, 0, '%s',\t\tRPAD('00', 470, '00'), RPAD('00', 470, '00'), "
    "RPAD('00', 470, '00'),\t\tRPAD('00', 470, '00'), RPAD('00', 470, '00'), RPAD('00', 470, '00'),\t\t"
    "RPAD('00', 470, '00'), RPAD('00', 470, '00') )";
// Fills the eight data blocks with binary literals, where the statement above pads character text
// to 470 characters with RPAD.
constexpr const char* kSybaseInsert =
    "   insert into        ZQQ_SLOT        ( SLOT, SLOT_SKIP, DATA_SIZE, WRAP_CNT,         MSG_SEG, MSG_TOT, "
    "LUW_IND, LUW_SEG, LUW_TOT, DT_TM,         DATA_BLK1, DATA_BLK2, DATA_BLK3, DATA_BLK4,         DATA_BLK5, "
    "DATA_BLK6, DATA_BLK7, DATA_BLK8 )    values       ( %d, 0, 0, 0, 0, 0, 0, 0, 0, '%s',       "
    "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00)";
constexpr const char* kMarkerInsert =
    "   insert into        ZQQ_SLOT        ( SLOT, SLOT_SKIP, DATA_SIZE, WRAP_CNT,         MSG_SEG, MSG_TOT, "
    "LUW_IND, LUW_SEG, LUW_TOT, DT_TM,         DATA_BLK1 )    values       ( %d, 0, 0, 0, 0, 0, 0, 0, 0, '%s', ? )";

// The patterns take the same two arguments in the same order, slot then time stamp, so insertRow()
// can format whichever is returned. A new pattern must keep that order; null means that the type
// has no insert.
const char* slotInsert(int dbmsType) {
  switch (dbmsType) {
    case kDbmsOracle:
      return kOracleInsert;
    case kDbmsSybase:
    case kDbmsSybase2:
      return kSybaseInsert;
    case kDbmsReserved4:
    case kDbmsReserved5:
      return kMarkerInsert;
    default:
      return nullptr;
  }
}

}  // namespace

ZQQDBSlot::ZQQDBSlot(DbmsSession* session)
    : ZQQDBAbs(session),
      mySlot(-1),
      mySlotSkip(-1),
      myDataSize(-1),
      myWrapCnt(-1),
      myMsgSeg(-1),
      myMsgTot(-1),
      myLuwInd(-1),
      myLuwSeg(-1),
      myLuwTot(-1),
      myDtTm(" ") {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSlot::ZQQDBSlot()", sessionOk(), kSessionOk);
}

ZQQDBSlot::~ZQQDBSlot() = default;

// Checks only the slot, the data size and the two message numbers; the remaining numbers are
// stored as given, negative ones included. A null time stamp becomes an empty string.
int ZQQDBSlot::init(int aSlot, int aSlotSkip, int aDataSize, int aWrapCnt, int aMsgSeg, int aMsgTot, int aLuwInd,
                    int aLuwSeg, int aLuwTot, const char* aDtTm) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSlot::init()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSlot::init", aSlot>=0 && aDataSize >= 0 && aMsgSeg>=0 && aMsgTot>=0);
  // clang-format on
  clearSessionErrors();
  mySlot = aSlot;
  mySlotSkip = aSlotSkip;
  myDataSize = aDataSize;
  myWrapCnt = aWrapCnt;
  myMsgSeg = aMsgSeg;
  myMsgTot = aMsgTot;
  myLuwInd = aLuwInd;
  myLuwSeg = aLuwSeg;
  myLuwTot = aLuwTot;
  myDtTm = aDtTm != nullptr ? aDtTm : "";
  return 1;
}

// Stores the slot number before reading. After a failed statement the object holds the new number
// beside its former columns, so the fields belong together only when the answer is 1.
int ZQQDBSlot::select(int aSlot) {
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSlot::select", aSlot>=0);
  // clang-format on
  mySlot = aSlot;
  return select();
}

int ZQQDBSlot::select() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSlot::select()", sessionOk(), kSessionOk);
  int n = runFormatted(kSource, __LINE__,
                       "       select           SLOT_SKIP,           DATA_SIZE,           WRAP_CNT,"
                       "           MSG_SEG,           MSG_TOT,           LUW_IND,           LUW_SEG,"
                       "           LUW_TOT,           DT_TM        from           ZQQ_SLOT        where"
                       "           SLOT = %d",
                       mySlot);
  // A failed statement is recorded and keeps mySlot, so the read can be repeated; a missing row is
  // no error but clears the object, mySlot included.
  if (n < 0) {
    record(kSource, __LINE__);
    return 0;
  }
  if (n == 0) {
    clear();
    return 0;
  }
  SQLrow* row = resultRow(0);
  // values[i] holds column i of the select list, for example values[3] is MSG_SEG. The list, this
  // loop and the assignments below must change together.
  int values[8];
  ZQString stamp;
  for (int i = 0; i < 8; ++i) {
    if (!readInt(row, i, values[i])) {
      record(kSource, __LINE__);
      clear();
      return 0;
    }
  }
  // The time stamp is column 8, after the eight numbers 0 to 7. The fields are assigned only once
  // it has been read too, so they come from one complete row.
  if (!readText(row, 8, kZQQDtTmWidth, stamp)) {
    record(kSource, __LINE__);
    clear();
    return 0;
  }
  mySlotSkip = values[0], myDataSize = values[1], myWrapCnt = values[2], myMsgSeg = values[3];
  myMsgTot = values[4], myLuwInd = values[5], myLuwSeg = values[6], myLuwTot = values[7];
  myDtTm = stamp;
  return 1;
}

// The pointer argument selects this overload: select(&n) counts the rows of the whole table, while
// select(n) reads slot n.
int ZQQDBSlot::select(int* count) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSlot::select()", sessionOk(), kSessionOk);
  ZQ_RANGE_PRECONDITION("ZQQDBSlot::select()", count != 0);
  int n = runFormatted(kSource, __LINE__, "       select           count(*)        from           ZQQ_SLOT");
  int answer = readCount(n, *count, kSource, __LINE__);
  // A negative answer resets the slot fields as well, although the count does not use them.
  if (answer < 0) clear();
  return answer == 1 ? 1 : 0;
}

// Takes only mySlot from the object. Values given to init() for the other columns are not written
// here: the patterns hold zeros and the time stamp is kZQQNewSlotDtTm.
int ZQQDBSlot::insertRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSlot::insertRow()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSlot::insertRow", mySlot>=0);
  // clang-format on
  const char* pattern = slotInsert(mySession->dbmsType());
  // A DBMS type without a pattern sends no statement and records nothing; the caller sees only the
  // 0 and a cleared object.
  if (pattern == nullptr) {
    clear();
    return 0;
  }
  int n = runFormatted(kSource, __LINE__, pattern, mySlot, kZQQNewSlotDtTm);
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

// Writes the nine columns as they stand in the object. DT_TM's %s is unquoted here, so sqlText()
// supplies the literal, while the insert patterns bring their own quotes around the stamp.
int ZQQDBSlot::updateRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSlot::updateRow()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSlot::updateRow", mySlot>=0);
  // clang-format on
  int n = runFormatted(kSource, __LINE__,
                       "       update           ZQQ_SLOT        set           SLOT_SKIP = %d,"
                       "           DATA_SIZE = %d,           WRAP_CNT = %d,           MSG_SEG = %d,"
                       "           MSG_TOT = %d,           LUW_IND = %d,           LUW_SEG = %d,"
                       "           LUW_TOT = %d,           DT_TM = %s        where           SLOT = %d",
                       mySlotSkip, myDataSize, myWrapCnt, myMsgSeg, myMsgTot, myLuwInd, myLuwSeg, myLuwTot,
                       sqlText(myDtTm.data()).data(), mySlot);
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

int ZQQDBSlot::deleteRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSlot::deleteRow()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSlot::deleteRow", mySlot>=0);
  // clang-format on
  int n =
      runFormatted(kSource, __LINE__, "       delete from           ZQQ_SLOT        where           SLOT = %d", mySlot);
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

// Used by the deletes that may hit many rows: one or more deleted rows answer 1, none answers 0
// without a record. The object is not cleared, as these deletes do not work on its own row.
int ZQQDBSlot::rowCountResult(int n, int line) {
  if (n < 0) record(kSource, line);
  return n >= 1 ? 1 : 0;
}

// Both ends are included, so deleteRows(10, 19) covers ten slots. The upper end must be greater
// than the lower, so a single slot goes through deleteRow() instead.
int ZQQDBSlot::deleteRows(int slotLow, int slotHi) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSlot::deleteRows()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSlot::deleteRows()", slotLow>=0 && slotHi>0 && slotHi>slotLow);
  // clang-format on
  int n = runFormatted(kSource, __LINE__,
                       "       delete from           ZQQ_SLOT        where           SLOT >= %d and SLOT <= %d",
                       slotLow, slotHi);
  return rowCountResult(n, __LINE__);
}

// Runs no statement and answers 0, so a call without a slot number leaves the table as it is.
int ZQQDBSlot::deleteTable() { return 0; }

// Cuts off the upper end of the table: deleteTable(100) keeps slots 0 to 99, and deleteTable(0)
// removes all slots.
int ZQQDBSlot::deleteTable(int aSlot) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSlot::deleteTable()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSlot::deleteTable()", aSlot>=0);
  // clang-format on
  int n =
      runFormatted(kSource, __LINE__, "       delete from           ZQQ_SLOT        where           SLOT >= %d", aSlot);
  return rowCountResult(n, __LINE__);
}

// The slot number of -1 fails the range checks of insertRow(), updateRow() and deleteRow() until a
// new one is set.
int ZQQDBSlot::clear() {
  mySlot = -1;
  mySlotSkip = -1;
  myDataSize = -1;
  myWrapCnt = -1;
  myMsgSeg = -1;
  myMsgTot = -1;
  myLuwInd = -1;
  myLuwSeg = -1;
  myLuwTot = -1;
  myDtTm = "";
  return 1;
}
