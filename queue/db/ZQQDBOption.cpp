/*
 * Keeps options of queue sections in ZQQ_OPT, each a tag with a value, found by queue id, section
 * number and tag. The current pair lives in a ZQTagValue that the object allocates and owns;
 * tag(), value() and setPair() guard against its being null. init() or the key fields must supply
 * queue and section before a query. insertRow() overwrites an option that exists already, by way
 * of exists() and updateRow(). Queue ids must be above 0 here, so the pool's id 0 cannot carry
 * options.
 */
#include "queue/db/ZQQDBOption.h"

#include "sqlobj/SQLrow.h"
#include "tools/error/ZQPreconditionStop.h"
#include "tools/misc/ZQTagValue.h"

namespace {

constexpr const char* kSource = "queue/db/ZQQDBOption";
constexpr const char* kSessionOk = "mySession && mySession->Ok()";

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace

ZQQDBOption::ZQQDBOption(DbmsSession* session)
    : ZQQDBAbs(session), mySectnNum(-1), myTagValue(nullptr), myRowsShared(0) {
  // The nothrow form gives null instead of an exception. The object then exists without a pair,
  // and tag() returns null, which the preconditions of the writing methods refuse.
  myTagValue = new (std::nothrow) ZQTagValue("", "");
  if (myTagValue == nullptr) reportOutOfMemory("ZQQDBOption::ZQQDBOption new ZQTagValue");
  ZQQDB_SESSION_PRECONDITION("ZQQDBOption::ZQQDBOption()", sessionOk(), kSessionOk);
}

ZQQDBOption::~ZQQDBOption() {
  emptyRows(myRowList, myRowsShared);
  delete myTagValue;
}

const char* ZQQDBOption::tag() const { return myTagValue == nullptr ? nullptr : myTagValue->tag.data(); }

// Replaces an empty value by one blank in the pair itself, which is why the method is not const.
// insertRow() and updateRow() read the value through it and so never send a zero-length text.
const char* ZQQDBOption::value() {
  if (myTagValue == nullptr) return nullptr;
  if (myTagValue->value.length() == 0) myTagValue->value = " ";
  return myTagValue->value.data();
}

// Without a pair the call does nothing and gives the caller no sign of it.
void ZQQDBOption::setPair(const char* tag, const char* value) {
  if (myTagValue == nullptr) return;
  myTagValue->tag = tag;
  myTagValue->value = value;
}

int ZQQDBOption::init(int aQueID, int aSectNum, const char* aTag, const char* aValue) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBOption::init()", sessionOk(), kSessionOk);
  ZQ_RANGE_PRECONDITION("ZQQDBOption::init()", aQueID > 0 && aSectNum >= 0 && aTag != 0 && aValue != 0);
  // An empty text is answered with 0 and null is stopped above. This comes before any change, so
  // the former keys, pair and session errors are kept.
  if (isEmpty(aTag) || isEmpty(aValue)) return 0;
  clearSessionErrors();
  myQueID = aQueID;
  mySectnNum = aSectNum;
  setPair(aTag, aValue);
  return 1;
}

// Lists the options of the section named by the object's keys. The object's own tag plays no part
// in the search.
int ZQQDBOption::select() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBOption::select()", sessionOk() && myQueID > 0 && mySectnNum >= 0,
                             "mySession && mySession->Ok() && myQueID>0 && mySectnNum>=0");
  emptyRows(myRowList, myRowsShared);
  int n = runFormatted(kSource, __LINE__,
                       "       select            OPT_TAG,            OPT_VAL        from            ZQQ_OPT"
                       "        where            QUE_ID = %d and            SECTN_NUM = %d",
                       myQueID, mySectnNum);
  // The keys are missing from the select list, so every listed object is given these copies.
  int queID = myQueID, sectnNum = mySectnNum;
  return listAnswer<ZQQDBOption>(
      n, myRowList, "ZQQDBOption::select new ZQQDBOption", kSource, __LINE__,
      [queID, sectnNum](SQLrow* row, ZQQDBOption& into) {
        ZQString tag, value;
        if (!readText(row, 0, kZQQOptTagWidth, tag) || !readText(row, 1, kZQQOptValWidth, value)) {
          return false;
        }
        into.myQueID = queID, into.mySectnNum = sectnNum;
        into.setPair(tag.data(), value.data());
        return true;
      },
      [this] { clear(); });
}

// Looks up one option of the current section. Unlike the list read, a miss or a failure does not
// clear the object: keys and pair stay, so another tag can be tried right away. The row list is
// emptied in each case.
int ZQQDBOption::select(const char* aTag) {
  ZQQDB_SESSION_PRECONDITION("ZQQDBOption::select()", sessionOk() && myQueID > 0 && mySectnNum >= 0 && aTag != 0,
                             "mySession && mySession->Ok() && myQueID>0 && mySectnNum>=0 && aTag != 0");
  emptyRows(myRowList, myRowsShared);
  int n = runFormatted(kSource, __LINE__,
                       "       select            OPT_VAL        from            ZQQ_OPT"
                       "        where            QUE_ID = %d and            SECTN_NUM = %d and            OPT_TAG = %s",
                       myQueID, mySectnNum, sqlText(aTag).data());
  ZQString value;
  if (n < 0 || (n == 1 && !readText(resultRow(0), 0, kZQQOptValWidth, value))) {
    record(kSource, __LINE__);
    return 0;
  }
  // An option that is not stored gives 0 without a recorded error; only a failed or unreadable
  // query is recorded.
  if (n != 1) return 0;
  setPair(aTag, value.data());
  return 1;
}

// Looks for the object's own tag and leaves the pair alone. The value is read as well, so a row
// whose value cannot be read counts as an error and gives 0.
int ZQQDBOption::exists() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBOption::exists()", sessionOk() && myQueID > 0 && mySectnNum >= 0 && tag() != 0,
                             "mySession && mySession->Ok() && myQueID > 0 && mySectnNum >= 0 && tag() != 0");
  int n = runFormatted(kSource, __LINE__,
                       "       select            OPT_VAL        from            ZQQ_OPT"
                       "        where            QUE_ID = %d and            SECTN_NUM = %d and            OPT_TAG = %s",
                       myQueID, mySectnNum, sqlText(tag()).data());
  ZQString stored;
  if (n < 0 || (n == 1 && !readText(resultRow(0), 0, kZQQOptValWidth, stored))) {
    record(kSource, __LINE__);
    return 0;
  }
  return n == 1 ? 1 : 0;
}

int ZQQDBOption::insertRow() {
  ZQQDB_SESSION_PRECONDITION(
      "ZQQDBOption::insertRow()", sessionOk() && myQueID > 0 && mySectnNum >= 0 && tag() != 0 && value() != 0,
      "mySession && mySession->Ok() && myQueID > 0 && mySectnNum >= 0 && tag() != 0 && value() != 0");
  // Makes the call work for new and stored options alike. If the tag is present, only its value is
  // replaced, and the answer is that of updateRow().
  if (exists() == 1) return updateRow();
  int n = runFormatted(kSource, __LINE__,
                       "       insert into ZQQ_OPT            ( QUE_ID, SECTN_NUM, OPT_TAG, OPT_VAL )"
                       "        values            ( %d, %d, %s, %s )",
                       myQueID, mySectnNum, sqlText(tag()).data(), sqlText(value()).data());
  if (n >= 1) return 1;
  if (n < 0) record(kSource, __LINE__);
  // Keys and pair are gone after a failed write, so init() is needed before a retry.
  clear();
  return 0;
}

// Only OPT_VAL is changed. The tag belongs to the search key, so giving the object another tag
// addresses another row and does not rename the stored one.
int ZQQDBOption::updateRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBOption::updateRow()", sessionOk() && myQueID > 0 && mySectnNum >= 0 && tag() != 0,
                             "mySession && mySession->Ok() && myQueID > 0 && mySectnNum >= 0 && tag() != 0");
  int n = runFormatted(kSource, __LINE__,
                       "       update            ZQQ_OPT        set            OPT_VAL = %s"
                       "        where            QUE_ID = %d and            SECTN_NUM = %d and            OPT_TAG = %s",
                       sqlText(value()).data(), myQueID, mySectnNum, sqlText(tag()).data());
  if (n >= 1) return 1;
  if (n < 0) record(kSource, __LINE__);
  clear();
  return 0;
}

// The value is not needed to find the row. After success the keys and the pair remain, so
// insertRow() could store the option again.
int ZQQDBOption::deleteRow() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBOption::deleteRow()", sessionOk() && myQueID > 0 && mySectnNum >= 0 && tag() != 0,
                             "mySession && mySession->Ok() && myQueID > 0 && mySectnNum >= 0 && tag() != 0");
  int n = runFormatted(kSource, __LINE__,
                       "       delete from            ZQQ_OPT"
                       "        where            QUE_ID = %d and            SECTN_NUM = %d and            OPT_TAG = %s",
                       myQueID, mySectnNum, sqlText(tag()).data());
  if (n >= 1) return 1;
  if (n < 0) record(kSource, __LINE__);
  clear();
  return 0;
}

// Removes the options of every queue and section, not just those of the current keys.
int ZQQDBOption::deleteTable() {
  ZQQDB_SESSION_PRECONDITION("ZQQDBOption::deleteTable()", sessionOk(), kSessionOk);
  return runDeleteTable("       delete from ZQQ_OPT", kSource, __LINE__);
}

// The ZQTagValue itself is kept and only its texts are emptied, so tag() is not null afterwards.
// It is the keys of -1 that make the later precondition checks fail.
int ZQQDBOption::clear() {
  myQueID = -1;
  mySectnNum = -1;
  setPair("", "");
  clearRows();
  return 1;
}

int ZQQDBOption::clearRows() {
  emptyRows(myRowList, myRowsShared);
  return 1;
}
