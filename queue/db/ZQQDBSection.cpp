/*
 * Maps an object to a row of ZQQ_SECTN by formatting SQL from its fields and turning the outcome
 * into 1 or 0. A caller fills the object through init(), the keyed select() or the public fields,
 * then calls insertRow(), updateRow() or deleteRow(), which take their keys from it. The select()
 * without arguments fills myRowList with a new object per row instead; the list is emptied before
 * it is filled again and on destruction, with myRowsShared telling whether the rows are borrowed.
 */
#include "queue/db/ZQQDBSection.h"

#include "sqlobj/SQLrow.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

constexpr const char* kSource = "queue/db/ZQQDBSection";
constexpr const char* kSessionOk = "mySession && mySession->Ok()";

}  // namespace

ZQQDBSection::ZQQDBSection(DbmsSession* session)
    : ZQQDBAbs(session),
      mySectnNum(-1),
      mySectnSize(-1),
      myAltQue("?"),
      myAltSectnNum(-1),
      myAltFlag(-1),
      myRowsShared(0) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSection::ZQQDBSection()", sessionOk(), kSessionOk);
}

ZQQDBSection::~ZQQDBSection() { emptyRows(myRowList, myRowsShared); }

// Accepts only numbers of zero or more, so the -1 that marks an unset field cannot come in here.
// Rows listed earlier are dropped, since they may belong to another queue, and a null alternate
// queue is stored as an empty string.
int ZQQDBSection::init(int aQueID, int aSectnNum, int aSectSize, const char* aAltQue, int aAltSectnNum, int aAltFlag) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSection::init()", sessionOk(), kSessionOk);
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_RANGE_PRECONDITION("ZQQDBSection::init()",
                        aQueID>=0 && aSectnNum>=0 && aSectSize>=0 && aAltSectnNum>=0 && aAltFlag>=0);
  // clang-format on
  emptyRows(myRowList, myRowsShared);
  clearSessionErrors();
  myQueID = aQueID;
  mySectnNum = aSectnNum;
  mySectnSize = aSectSize;
  myAltQue = aAltQue != nullptr ? aAltQue : "";
  myAltSectnNum = aAltSectnNum;
  myAltFlag = aAltFlag;
  return 1;
}

// Needs a queue above 0, while insertRow(), updateRow() and deleteRow() also accept queue 0. The
// query has no order by, so callers cannot rely on the order of the list.
int ZQQDBSection::select() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSection::select()", sessionOk() && myQueID > 0,
                             "mySession && mySession->Ok() && myQueID>0");
  emptyRows(myRowList, myRowsShared);
  int n = runFormatted(kSource, __LINE__,
                       "       select           SECTN_NUM, SECTN_SIZE,           ALT_QUE, ALT_SECTN_NUM, ALT_FLAG"
                       "        from           ZQQ_SECTN        where           QUE_ID = %d",
                       myQueID);
  // QUE_ID is not in the select list, so the listed rows get it from this copy, which stays valid
  // even when clear() sets myQueID to -1.
  int queID = myQueID;
  return listAnswer<ZQQDBSection>(
      n, myRowList, "ZQQDBSection::select new ZQQDBSection", kSource, __LINE__,
      [queID](SQLrow* row, ZQQDBSection& into) {
        // Read into locals first, so that a row with an unreadable column leaves the new object's
        // fields untouched.
        int number = 0, size = 0, altNumber = 0, altFlag = 0;
        ZQString altQue;
        if (!readInt(row, 0, number) || !readInt(row, 1, size) || !readText(row, 2, kZQQAltQueWidth, altQue) ||
            !readInt(row, 3, altNumber) || !readInt(row, 4, altFlag)) {
          return false;
        }
        into.myQueID = queID, into.mySectnNum = number;
        into.mySectnSize = size, into.myAltQue = altQue;
        into.myAltSectnNum = altNumber, into.myAltFlag = altFlag;
        return true;
      },
      [this] { clear(); });
}

// Writes the object only after exactly one row has been read in full. A failed statement or an
// unreadable row is recorded; no row, or more than one, answers 0 without a record.
int ZQQDBSection::select(int aQueID, int aSectnNum) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSection::select()", sessionOk(), kSessionOk);
  int n = runFormatted(kSource, __LINE__,
                       "       select           SECTN_SIZE, ALT_QUE, ALT_SECTN_NUM, ALT_FLAG        from"
                       "           ZQQ_SECTN        where           QUE_ID = %d and           SECTN_NUM = %d",
                       aQueID, aSectnNum);
  int size = 0, altNumber = 0, altFlag = 0;
  ZQString altQue;
  SQLrow* row = resultRow(0);
  // The order of the tests matters: columns are read only when n is 1, and a read that fails then
  // is treated like a failed statement.
  if (n < 0 || (n == 1 && !(readInt(row, 0, size) && readText(row, 1, kZQQAltQueWidth, altQue) &&
                            readInt(row, 2, altNumber) && readInt(row, 3, altFlag)))) {
    record(kSource, __LINE__);
    return 0;
  }
  if (n != 1) return 0;
  myQueID = aQueID;
  mySectnNum = aSectnNum;
  mySectnSize = size;
  myAltQue = altQue;
  myAltSectnNum = altNumber;
  myAltFlag = altFlag;
  return 1;
}

int ZQQDBSection::insertRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSection::insertRow()", sessionOk() && myQueID >= 0,
                             "mySession && mySession->Ok() && myQueID >= 0");
  // The %s for ALT_QUE has no quotes around it, so sqlText() must supply the complete literal. Its
  // temporary lives until runFormatted() returns, which keeps the data() pointer valid.
  int n = runFormatted(kSource, __LINE__,
                       "       insert into ZQQ_SECTN         ( QUE_ID, SECTN_NUM, SECTN_SIZE,"
                       "           ALT_QUE, ALT_SECTN_NUM, ALT_FLAG )        values         ( %d, %d, %d, %s, %d, %d )",
                       myQueID, mySectnNum, mySectnSize, sqlText(myAltQue.data()).data(), myAltSectnNum, myAltFlag);
  // Answered before oneRowAnswer() receives the clear() callback, so a failed statement leaves the
  // field values in place.
  if (n < 0) {
    record(kSource, __LINE__);
    return 0;
  }
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

// Both keys appear only in the where clause: changing mySectnNum addresses another row and does
// not renumber this one.
int ZQQDBSection::updateRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSection::updateRow()", sessionOk() && myQueID >= 0,
                             "mySession && mySession->Ok() && myQueID >= 0");
  int n = runFormatted(kSource, __LINE__,
                       "       update            ZQQ_SECTN        set            SECTN_SIZE = %d,"
                       "            ALT_QUE = %s,            ALT_SECTN_NUM = %d,            ALT_FLAG = %d"
                       "        where            QUE_ID = %d and            SECTN_NUM = %d",
                       mySectnSize, sqlText(myAltQue.data()).data(), myAltSectnNum, myAltFlag, myQueID, mySectnNum);
  if (n < 0) {
    record(kSource, __LINE__);
    return 0;
  }
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

int ZQQDBSection::deleteRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSection::deleteRow()", sessionOk() && myQueID >= 0 && mySectnNum >= 0,
                             "mySession && mySession->Ok() && myQueID >= 0 && mySectnNum>=0");
  int n = runFormatted(kSource, __LINE__,
                       "       delete from            ZQQ_SECTN        where            QUE_ID = %d and SECTN_NUM = %d",
                       myQueID, mySectnNum);
  return oneRowAnswer(n, kSource, __LINE__, [this] { clear(); });
}

// Takes no key: the sections of all queues are deleted, whatever myQueID holds.
int ZQQDBSection::deleteTable() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBSection::deleteTable()", sessionOk(), kSessionOk);
  return runDeleteTable("       delete from ZQQ_SECTN", kSource, __LINE__);
}

// Leaves the keys at -1, which the preconditions of insertRow(), updateRow() and deleteRow()
// refuse until a queue is set again.
int ZQQDBSection::clear() {
  myQueID = -1;
  mySectnNum = -1;
  mySectnSize = -1;
  myAltQue = "";
  myAltSectnNum = -1;
  myAltFlag = -1;
  clearRows();
  return 1;
}

int ZQQDBSection::clearRows() {
  emptyRows(myRowList, myRowsShared);
  return 1;
}
