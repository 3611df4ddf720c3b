// Date/time pattern codes: default patterns for data types 27 to 29, custom
// patterns (from 1001) for data type 30.
#include <cstring>

#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"
#include "schema/ids/DataTypeIds.h"
#include "sqlapi/DbmsSession.h"

// Translates date/time patterns into the numeric attribute ids stored with input controls, and
// back, through rows of ZQF_CODE. For types 27 to 29 the id follows from the type and the caller's
// buffer is filled with the stored pattern, while type 30 looks the pattern up by its text. An id
// of -1 means failure with lastError_ set; 0 means there is no pattern. New custom patterns are
// added under a row lock, after a check that they are not stored already.
int32_t ZQFMgrDbOra::dateTimeAttrId(int16_t dataType, char* pattern) {
  if (dataType >= 27 && dataType <= 29) {
    // Types 27, 28 and 29 map to ids 1, 2 and 3.
    int32_t id = dataType - 26;
    if (!dateTimeAttrText(dataType, id, pattern)) {
      lastError_ = kFMgrDbInconsistent;
      return -1;
    }
    return id;
  }
  if (dataType != kCustomDateTime) return 0;
  if (pattern == nullptr) {
    lastError_ = kFMgrInvalidDataAttr;
    return -1;
  }
  std::string text = fieldText(pattern, kFMgrNameSize);
  if (text.empty() || text == "NONE") return 0;
  // A statement object of its own: the caller's rows stay as they are.
  SQLobj lookUp(session_->dbmsType());
  if (lookUp.execute(session_, sqlf("select CD_ID from ZQF_CODE where CD_TYPE = 'ZQF_CUST_DT_TM' and DSCR = '%s'",
                                    sqlEscape(text.c_str()).c_str())
                                   .c_str()) != 1) {
    lastError_ = kFMgrInvalidDataAttr;
    return -1;
  }
  return columnInt(lookUp.GetRow(0), 0);
}

// Types outside the range give an empty pattern and success, so decodeInputControl can call this
// for a control of whatever type.
FMgrStatus ZQFMgrDbOra::dateTimeAttrText(int16_t dataType, int32_t attrId, char* pattern) {
  if (dataType < kDefaultDateTime || dataType > kCustomDateTime) {
    if (pattern != nullptr) pattern[0] = '\0';
    return 1;
  }
  if (pattern == nullptr) return fail(kFMgrInvalidDataAttr);
  if (attrId == 0) {
    copyText(pattern, kFMgrNameSize, "NONE");
    return 1;
  }
  // readFirstInputControl is still walking the rows of sql_ when it gets here through
  // decodeInputControl, so this lookup must not run on sql_.
  SQLobj lookUp(session_->dbmsType());
  if (lookUp.execute(session_, sqlf("select DSCR from ZQF_CODE where CD_TYPE = '%s' and CD_ID = %d",
                                    dataType == kCustomDateTime ? "ZQF_CUST_DT_TM" : "ZQF_DEF_DT_TM", attrId)
                                   .c_str()) != 1)
    return fail(kFMgrInvalidDataAttr);
  columnRaw(lookUp.GetRow(0), 0, pattern, kFMgrNameSize);
  return 1;
}

FMgrStatus ZQFMgrDbOra::addCustomDateTime(const char* pattern) {
  if (pattern == nullptr) return fail(kFMgrIncompleteArgs);
  // readDateTimeFormat writes its result back with a capacity of kFMgrNameSize, so it needs a
  // buffer of that size and not the caller's const string.
  char copy[kFMgrNameSize];
  copyText(copy, sizeof copy, pattern);
  if (readDateTimeFormat(0, 1, copy)) return succeed();
  // The update changes no value, but it locks the row until the transaction ends. Sessions adding
  // patterns therefore take turns and do not draw the same MAX + 1.
  if (exec("  UPDATE ZQF_CODE   SET CD_ID = CD_ID   WHERE CD_TYPE = 'DATA_TYPE' AND         CD_ID = 30") != 1)
    return dbFailure();
  if (exec("  SELECT         MAX(CD_ID) + 1   FROM ZQF_CODE   WHERE CD_TYPE = 'ZQF_CUST_DT_TM'") != 1)
    return dbFailure();
  SQLvalue* next = sql_->GetRow(0)->value(0);
  // MAX over no rows is null, so the first custom pattern gets 1001 and the next one 1002.
  long id = next == nullptr || next->isNull() ? 1001 : columnInt(sql_->GetRow(0), 0);
  if (exec(sqlf("  INSERT INTO ZQF_CODE   VALUES(%ld, 'ZQF_CUST_DT_TM', '%s')", id, sqlEscape(copy).c_str())) != 1)
    return dbFailure();
  return succeed();
}

// The pattern is both search text and result, and is overwritten only on success. Kind 1 reads the
// custom patterns, other values the default ones.
FMgrStatus ZQFMgrDbOra::readDateTimeFormat(int32_t mode, uint16_t kind, char* pattern) {
  if (pattern == nullptr) return fail(kFMgrIncompleteArgs);
  Pattern record{};
  copyText(record.text, sizeof record.text, pattern);
  ModeQuery query{
      sqlf("select DSCR from ZQF_CODE where CD_TYPE = '%s'", kind == 1 ? "ZQF_CUST_DT_TM" : "ZQF_DEF_DT_TM"),
      sqlf(" and DSCR = '%s'", sqlEscape(record.text).c_str()), ""};
  FMgrStatus status = readByMode<Pattern>(mode, &record, patterns_, query, [](SQLrow* row, Pattern* out) {
    columnRaw(row, 0, out->text, sizeof out->text);
    return 1;
  });
  if (status) copyText(pattern, kFMgrNameSize, record.text);
  return status;
}
