/*
 * Reads, writes and locks rows of ZQQ_CHARSTCS through a database session. A typical operation
 * checks its preconditions, sends one SQL statement with runFormatted() and judges the number that
 * comes back: below zero is a failure, otherwise it counts the rows found or touched. insertRow(),
 * updateRow() and deleteRow() work from the object's own fields, so init() or a successful
 * single-row select() has to come first. Many failures end in clear(), which leaves an id of -1
 * that those three methods refuse.
 */
#include "queue/db/ZQQDBCharstcs.h"

#include "sqlobj/SQLrow.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

constexpr const char* kSource = "queue/db/ZQQDBCharstcs";
constexpr const char* kSessionOk = "mySession && mySession->Ok()";

// Lets queID() accept a null name: it is looked up as an empty text, where select() and exists()
// refuse null in their preconditions.
const char* orEmpty(const char* text) { return text == nullptr ? "" : text; }

}  // namespace

ZQQDBCharstcs::ZQQDBCharstcs(DbmsSession* session)
    : ZQQDBAbs(session), myVerInfo(kZQQDefaultVerInfo), myTotSlots(100), myRowsShared(0) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::ZQQDBCharstcs()", sessionOk(), kSessionOk);
}

ZQQDBCharstcs::~ZQQDBCharstcs() { emptyRows(myRowList, myRowsShared); }

// Fills the object only; nothing reaches the table until insertRow() or updateRow(). Id 0 is
// accepted because the pool row uses it. The length of the name is not checked here, so a name
// wider than the column is refused only when the row is inserted.
int ZQQDBCharstcs::init(int aQueID, const char* aQueName, const char* aVerInfo, int aTotSlots) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::init()", sessionOk() && aQueID >= 0 && aQueName != 0 && aTotSlots > 0,
                             "mySession && mySession->Ok() && aQueID >= 0 && aQueName != 0 && aTotSlots > 0");
  clearSessionErrors();
  myQueID = aQueID;
  myQueName = aQueName;
  myVerInfo = aVerInfo != nullptr ? aVerInfo : kZQQDefaultVerInfo;
  myTotSlots = aTotSlots;
  return 1;
}

int ZQQDBCharstcs::select() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::select()", sessionOk(), kSessionOk);
  clearSessionErrors();
  // The old rows go before the query runs, so a failed read cannot leave the list of an earlier
  // one behind.
  emptyRows(myRowList, myRowsShared);
  int n = runFormatted(kSource, __LINE__,
                       "       select           QUE_ID,           QUE_NAME,           VER_INFO,           TOT_SLOTS"
                       "        from           ZQQ_CHARSTCS");
  // No rows leave the object cleared, as an unreadable one does.
  if (n <= 0) clear();
  // The lambda fills a new object of the list, not this one. After a successful read this object
  // still holds its own key, and a following deleteRow() still addresses the same row.
  return listAnswer<ZQQDBCharstcs>(
      n, myRowList, "ZQQDBCharstcs::select new ZQQDBCharstcs", kSource, __LINE__,
      [](SQLrow* row, ZQQDBCharstcs& into) {
        // All four columns are read into locals first, so a row that fails halfway leaves the
        // target object untouched.
        int id = 0, slots = 0;
        ZQString name, version;
        if (!readInt(row, 0, id) || !readText(row, 1, kZQQQueNameWidth, name) ||
            !readText(row, 2, kZQQVerInfoWidth, version) || !readInt(row, 3, slots)) {
          return false;
        }
        into.myQueID = id, into.myQueName = name, into.myVerInfo = version, into.myTotSlots = slots;
        return true;
      },
      [this] { clear(); });
}

// The single-row reads by id and by name: n = 1 fills the row from the
// result (the key itself is set by the caller); anything else clears it.
int ZQQDBCharstcs::readOne(int n, const char* source, int line, bool byName) {
  if (n < 0) {
    clear();
    record(source, line);
    return 0;
  }
  // Zero rows and several rows are treated alike: the object is cleared and nothing is recorded,
  // since the statement itself worked. Two queues named TWIN give n = 2 and the answer 0.
  if (n != 1) {
    clear();
    return 0;
  }
  SQLrow* row = resultRow(0);
  // Both locals start from the fields because the result lacks the column that was searched by.
  // Reading by id leaves id as the caller set it, and reading by name leaves name so.
  int id = myQueID, slots = 0;
  ZQString name(myQueName), version;
  // The column numbers differ with the select list: by name, column 0 is QUE_ID; by id, it is
  // QUE_NAME. A change to either select list has to be matched here.
  bool readable = byName ? readInt(row, 0, id) && readText(row, 1, kZQQVerInfoWidth, version) && readInt(row, 2, slots)
                         : readText(row, 0, kZQQQueNameWidth, name) && readText(row, 1, kZQQVerInfoWidth, version) &&
                               readInt(row, 2, slots);
  if (!readable) {
    record(source, line);
    clear();
    return 0;
  }
  myQueID = id, myQueName = name, myVerInfo = version, myTotSlots = slots;
  return 1;
}

int ZQQDBCharstcs::select(int aQueID) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::select()", sessionOk() && aQueID >= 0,
                             "mySession && mySession->Ok() && aQueID >= 0");
  clearSessionErrors();
  int n = runFormatted(kSource, __LINE__,
                       "       select           QUE_NAME,           VER_INFO,           TOT_SLOTS"
                       "        from           ZQQ_CHARSTCS        where           QUE_ID = %d",
                       aQueID);
  // Must be set before readOne(), which takes the id from this field. If the read fails, readOne()
  // clears it again.
  myQueID = aQueID;
  return readOne(n, kSource, __LINE__, false);
}

int ZQQDBCharstcs::select(const char* aQueName) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::select()", sessionOk() && aQueName != 0,
                             "mySession && mySession->Ok() && aQueName != 0");
  clearSessionErrors();
  // sqlText() has to supply the quotes, as the format has a bare %s. Its temporary lives until the
  // end of this full expression, so data() is valid during the call; a pointer kept in a variable
  // beforehand would dangle.
  int n = runFormatted(kSource, __LINE__,
                       "       select           QUE_ID,           VER_INFO,           TOT_SLOTS"
                       "        from           ZQQ_CHARSTCS        where           QUE_NAME = %s",
                       sqlText(aQueName).data());
  myQueName = aQueName;
  return readOne(n, kSource, __LINE__, true);
}

int ZQQDBCharstcs::select(int* count) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::select()", sessionOk(), kSessionOk);
  ZQ_RANGE_PRECONDITION("ZQQDBCharstcs::select()", count != 0);
  *count = -1;
  int n = runFormatted(kSource, __LINE__, "       select           count(*)        from           ZQQ_CHARSTCS");
  int answer = readCount(n, *count, kSource, __LINE__);
  // A failed count also wipes the row fields and the list, although a successful one leaves them
  // alone. Other answers than 1 are folded into 0 for the caller.
  if (answer < 0) clear();
  return answer == 1 ? 1 : 0;
}

int ZQQDBCharstcs::lockRow(int aQueID) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::lockRow()", sessionOk() && aQueID >= 0,
                             "mySession && mySession->Ok() && aQueID >= 0");
  // Setting QUE_ID to itself changes no data but makes the statement an update of the row, which
  // is what takes the lock. It is held until the transaction ends.
  int n = runFormatted(kSource, __LINE__,
                       "       update           ZQQ_CHARSTCS        set           QUE_ID = QUE_ID"
                       "        where           QUE_ID = %d",
                       aQueID);
  // An update that matches no row gives n = 0 and still answers 1. The answer tells that the
  // statement ran, not that the queue exists.
  return n >= 0 ? 1 : 0;
}

int ZQQDBCharstcs::exists(const char* aQueName) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::exists()", sessionOk() && aQueName != 0,
                             "mySession && mySession->Ok() && aQueName != 0");
  int n = runFormatted(kSource, __LINE__,
                       "       select           QUE_ID        from           ZQQ_CHARSTCS"
                       "        where           QUE_NAME = %s",
                       sqlText(aQueName).data());
  if (n < 0) record(kSource, __LINE__);
  // One match or more counts as existing, unlike queID(). With two rows named TWIN this gives 1,
  // while queID("TWIN") gives -1 and select("TWIN") gives 0. The object's fields are not touched.
  return n >= 1 ? 1 : 0;
}

int ZQQDBCharstcs::exists(int aQueID) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::exists()", sessionOk() && aQueID >= 0,
                             "mySession && mySession->Ok() && aQueID >= 0");
  int n = runFormatted(kSource, __LINE__,
                       "       select           QUE_ID        from           ZQQ_CHARSTCS"
                       "        where           QUE_ID = %d",
                       aQueID);
  if (n < 0) record(kSource, __LINE__);
  return n >= 1 ? 1 : 0;
}

// Puts the next id into myQueID and returns 1 for success, so the caller reads the id from the
// object, not from the answer. The id is not reserved: until a row with it is stored, a second
// call finds the same number. The other fields keep their values.
int ZQQDBCharstcs::newQueID() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::newQueID()", sessionOk(), kSessionOk);
  int n = runFormatted(kSource, __LINE__, "       select max(QUE_ID) + 1 from ZQQ_CHARSTCS");
  int id = 0;
  // max() over an empty table still yields one row, holding null, which reads as 0. With ids 0 and
  // 5 stored the result is 6.
  if (n < 0 || (n == 1 && !readInt(resultRow(0), 0, id))) {
    record(kSource, __LINE__);
    clear();
    return 0;
  }
  if (n != 1) {
    clear();
    id = 0;
  }
  myQueID = id;
  return 1;
}

int ZQQDBCharstcs::queID(const char* aQueName) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::queID()", sessionOk(), kSessionOk);
  int n = runFormatted(kSource, __LINE__,
                       "       select           QUE_ID        from           ZQQ_CHARSTCS"
                       "        where           QUE_NAME = %s",
                       sqlText(orEmpty(aQueName)).data());
  // Stays -1 unless exactly one row is found and read, so 0 remains a real answer, the id of the
  // pool.
  int id = -1;
  if (n < 0 || (n == 1 && !readInt(resultRow(0), 0, id))) {
    record(kSource, __LINE__);
    return -1;
  }
  return n == 1 ? id : -1;
}

int ZQQDBCharstcs::insertRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::insertRow()", sessionOk() && myQueID >= 0,
                             "mySession && mySession->Ok() && myQueID >= 0");
  int n = runFormatted(kSource, __LINE__,
                       "       insert into ZQQ_CHARSTCS         ( QUE_ID, QUE_NAME, VER_INFO, TOT_SLOTS,"
                       "           FILLER1, FILLER2, FILLER3, FILLER4, FILLER5, FILLER6 )"
                       "        values         ( %d, %s, %s, %d, ' ', ' ', ' ', ' ', ' ', ' ' )",
                       myQueID, sqlText(myQueName.data()).data(), sqlText(myVerInfo.data()).data(), myTotSlots);
  // On a database failure the fields are kept, so the caller can still see what was refused. If
  // the statement ran without inserting exactly one row, only the id is invalidated.
  if (n == 1) return 1;
  if (n < 0) {
    record(kSource, __LINE__);
  } else {
    myQueID = -1;
  }
  return 0;
}

// Writes name, version and slots to the row with the object's id; the id itself is only the search
// key and cannot be changed this way.
int ZQQDBCharstcs::updateRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::updateRow()", sessionOk() && myQueID >= 0,
                             "mySession && mySession->Ok() && myQueID >= 0");
  int n = runFormatted(kSource, __LINE__,
                       "       update            ZQQ_CHARSTCS        set            QUE_NAME = %s,"
                       "            VER_INFO = %s,            TOT_SLOTS = %d        where            QUE_ID = %d",
                       sqlText(myQueName.data()).data(), sqlText(myVerInfo.data()).data(), myTotSlots, myQueID);
  if (n == 1) return 1;
  if (n < 0) record(kSource, __LINE__);
  // The values that were to be written are lost here, so a retry needs init() or select() first.
  clear();
  return 0;
}

// After a successful delete the fields stay filled, so the same object could insert the row again.
// Only a failure or a missing row clears it.
int ZQQDBCharstcs::deleteRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::deleteRow()", sessionOk() && myQueID >= 0,
                             "mySession && mySession->Ok() && myQueID >= 0");
  int n = runFormatted(kSource, __LINE__, "       delete from ZQQ_CHARSTCS where QUE_ID = %d", myQueID);
  if (n >= 1) return 1;
  if (n < 0) record(kSource, __LINE__);
  clear();
  return 0;
}

// Removes the rows, the pool's included, and keeps the table. newQueID() then starts again at 0.
int ZQQDBCharstcs::deleteTable() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBCharstcs::deleteTable()", sessionOk(), kSessionOk);
  return runDeleteTable("       delete from ZQQ_CHARSTCS", kSource, __LINE__);
}

// Restores the constructor's defaults for version and slots and drops the listed rows. The id of
// -1 lies below the lower bound that the writing methods check.
int ZQQDBCharstcs::clear() {
  myQueID = -1;
  myQueName = "";
  myVerInfo = kZQQDefaultVerInfo;
  myTotSlots = 100;
  clearRows();
  return 1;
}

int ZQQDBCharstcs::clearRows() {
  emptyRows(myRowList, myRowsShared);
  return 1;
}
