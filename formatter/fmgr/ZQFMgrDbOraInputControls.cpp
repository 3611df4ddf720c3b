// Input controls and their name/value parameters.
#include <cstring>
#include <new>

#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"
#include "schema/ids/DataTypeIds.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {
// Creates, reads and lists input controls together with their name/value parameters.
// createInputControl turns the date pattern, tag and delimiter names into ids, inserts one row,
// and then passes the pairs to createNameValues, which finds the new control by its name. Reading
// goes the other way: inputControlQuery joins the ids back to literal names, decodeInputControl
// fills the record by column number, and readNameValues adds a newly allocated pair list. Query
// and decoder are linked only by column position, so they must be changed together.
const char kNameValueType[] = "IPC_DATA_VAL";

bool isDateTimeType(int dataType) { return dataType >= 27 && dataType <= 30; }

// A pattern has a two-digit year when its first "YY" does not begin "YYYY".
bool hasTwoDigitYear(const char* pattern) {
  // Only the first match counts, and upper case is required. MMDDYY gives true, YYYYMMDD gives
  // false, and a pattern without YY gives false.
  const char* yy = std::strstr(pattern, "YY");
  return yy != nullptr && std::strncmp(yy, "YYYY", 4) != 0;
}

// True for length 0 as well.
bool allZero(const unsigned char* bytes, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// The statement of one input control with its four literals; the list form
// has its tag columns in another order.
std::string inputControlQuery(bool listOrder) {
  // The text stops inside the where clause, so a caller can append a further condition. The %s
  // fills columns 13 to 15: type, terminator, length for a single control, and length, type,
  // terminator for the list.
  return sqlf(
      "select ic.CNTL_NAME, ic.OPTL_IND, ic.FLD_TYPE_ID, ic.DATA_TYPE_ID, ic.DATA_ATTR_ID, ic.BASE_DATA_ID, "
      "ic.YEAR_CUTOFF, ic.DATA_LEN, ic.DATA_TERM_ID, dd.LITRL_NAME, tag.LITRL_NAME, tag.LITRL_LEN, tag.LITRL_VAL, "
      "%s, td.LITRL_NAME, ic.LEN_LOC_ID, ic.LEN_TYPE_ID, ic.LEN_TERM_ID, ld.LITRL_NAME, ic.LEN_LEN, ic.DECIMAL_LOC, "
      "ic.USER_PARM_NAME from ZQF_INPUT_CNTL ic, ZQF_LITRL dd, ZQF_LITRL tag, ZQF_LITRL td, ZQF_LITRL ld where "
      "dd.LITRL_ID = ic.DATA_DELIM_ID and tag.LITRL_ID = ic.TAG_ID and td.LITRL_ID = ic.TAG_DELIM_ID and ld.LITRL_ID "
      "= ic.LEN_DELIM_ID",
      listOrder ? "ic.TAG_LEN, ic.TAG_TYPE_ID, ic.TAG_TERM_ID" : "ic.TAG_TYPE_ID, ic.TAG_TERM_ID, ic.TAG_LEN");
}
}  // namespace

FMgrStatus ZQFMgrDbOra::createInputControl(ParseControlInfo* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker || control->name[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  // The length is bounded before allZero and literalIdFor read that many bytes of the tag value.
  if (control->tagLength > kFMgrLiteralMaxLength) return fail(kFMgrInvalidData);
  uint32_t id = nextId("ZQF_INPUT_CNTL");
  if (id == 0) return 0;
  uint32_t dataLength = control->dataLength;
  int32_t attrId = 0;
  bool twoDigitYear = false;
  if (isDateTimeType(control->dataType)) {
    char pattern[kFMgrNameSize];
    copyText(pattern, sizeof pattern, fieldOf(control->dataAttr).c_str());
    // dateTimeAttrId can return without setting lastError_, so an old error left here would be
    // taken for its failure.
    lastError_ = 0;
    attrId = dateTimeAttrId(control->dataType, pattern);
    if (lastError_ != 0) return 0;
    // With no error set, 0 means an empty pattern or NONE, which a date/time control may not have.
    if (attrId == 0) return fail(kFMgrInvalidDataAttr);
    // Date/time data is accepted only in a plain or tagged data field, and only with no terminator
    // or a fixed length.
    if ((control->fieldType != kInputData && control->fieldType != kInputTagData) ||
        (control->dataTerm != kTermNone && control->dataTerm != kTermFixedLength))
      return fail(kFMgrDateTimeTermination);
    // For the default types dateTimeAttrId has filled in the stored pattern, so its length can be
    // used here too. YYYYMMDD gives 8.
    if (dataLength == 0) dataLength = static_cast<uint32_t>(std::strlen(pattern));
    twoDigitYear = control->dataType == kCustomDateTime && hasTwoDigitYear(pattern);
  }
  // A cutoff of 0 is a valid year, so yearCutoffGiven is needed to tell it from a cutoff left
  // unset.
  bool cutoffGiven = control->yearCutoff != 0 || control->yearCutoffGiven != 0;
  bool cutoffInRange = control->yearCutoff >= 0 && control->yearCutoff <= 100;
  if (twoDigitYear && !(cutoffGiven && cutoffInRange)) return fail(kFMgrYearCutoff);
  // 101 lies outside the valid range of 0 to 100 and so marks no cutoff. A given 50 is stored as
  // 50. An unset one becomes 101, as does 120 when the pattern has no two-digit year; with such a
  // year, 120 was already refused above.
  int yearCutoff = twoDigitYear || (cutoffGiven && cutoffInRange) ? control->yearCutoff : 101;
  uint32_t tagId = 0;
  // A tag of zero bytes only is treated as no tag and keeps id 0, yet its length still goes into
  // TAG_LEN. decodeInputControl falls back on that column when the literal has no length.
  if (control->tagLength != 0 && !allZero(control->tagValue, control->tagLength)) {
    tagId = literalIdFor(fieldOf(control->tagLiteralName).c_str(), control->tagValue,
                         static_cast<uint16_t>(control->tagLength));
    if (lastError_ != 0) return 0;
  }
  bool ok;
  // The three delimiters are resolved one by one, and ok is tested after each because the next
  // call overwrites it.
  uint32_t dataDelim = delimiterId(fieldOf(control->dataDelimName).c_str(), ok);
  if (!ok) return 0;
  uint32_t tagDelim = delimiterId(fieldOf(control->tagDelimName).c_str(), ok);
  if (!ok) return 0;
  uint32_t lenDelim = delimiterId(fieldOf(control->lenDelimName).c_str(), ok);
  if (!ok) return 0;
  std::string parm = sqlEscape(control->userParmName, sizeof control->userParmName);
  std::string sql = sqlf(
      "insert into ZQF_INPUT_CNTL (INPUT_CNTL_ID, CNTL_NAME, OPTL_IND, FLD_TYPE_ID, DATA_TYPE_ID, DATA_ATTR_ID, "
      "BASE_DATA_ID, YEAR_CUTOFF, DATA_LEN, DATA_TERM_ID, DATA_DELIM_ID, TAG_ID, TAG_TYPE_ID, TAG_TERM_ID, "
      "TAG_DELIM_ID, TAG_LEN, LEN_LOC_ID, LEN_TYPE_ID, LEN_TERM_ID, LEN_LEN, LEN_DELIM_ID, DECIMAL_LOC, "
      "USER_PARM_NAME) values (%u, '%s', %d, %d, %d, %d, %d, %d, %u, %d, %u, %u, %d, %d, %u, %u, 0, %d, %d, %u, %u, "
      "%d, '%s')",
      id, sqlEscape(control->name, sizeof control->name).c_str(), control->optionalInd, control->fieldType,
      control->dataType, attrId, control->baseDataType, yearCutoff, dataLength, control->dataTerm, dataDelim, tagId,
      control->tagType, control->tagTerm, tagDelim, control->tagLength, control->lenType, control->lenTerm,
      control->lenLength, lenDelim, control->decimalLoc, parm.empty() ? " " : parm.c_str());
  if (exec(sql) != 1) return dbFailure();
  if (control->pairs != nullptr) {
    // The control row has to be inserted before this, since createNameValues looks the control up
    // by name.
    NameValueInfo values{};
    copyText(values.controlName, sizeof values.controlName, fieldOf(control->name).c_str());
    copyText(values.type, sizeof values.type, kNameValueType);
    values.pairs = control->pairs;
    values.marker = kFMgrRecordMarker;
    if (!createNameValues(&values)) return dbFailure();
  }
  return succeed();
}

// The list ends at the first pair with a null name or a null value, and a null list stores nothing
// and succeeds. The name NONE files the values under control id 0.
FMgrStatus ZQFMgrDbOra::createNameValues(NameValueInfo* values) {
  if (values == nullptr || values->marker != kFMgrRecordMarker || values->controlName[0] == '\0' ||
      fieldOf(values->type) != kNameValueType)
    return fail(kFMgrIncompleteArgs);
  std::string name = fieldOf(values->controlName);
  uint32_t controlId = 0;
  if (name != "NONE" && (controlId = inputControlIdByName(name.c_str()), lastError_ != 0)) return 0;
  for (FMgrNameValuePair* pair = values->pairs; pair != nullptr && pair->name && pair->value; ++pair) {
    if (exec(sqlf("insert into ZQF_NAME_VAL (INPUT_CNTL_ID, NAME_VALUE_TYPE, F_NAME, F_VALUE) values (%u, '%s', "
                  "'%s', '%s')",
                  controlId, kNameValueType, sqlEscape(pair->name).c_str(), sqlEscape(pair->value).c_str())) != 1)
      return dbFailure();
  }
  return succeed();
}

// The result is the status of the pattern lookup, so 0 means that the stored attribute id has no
// pattern. listOrder must be the value given to inputControlQuery, or the three tag columns get
// mixed up.
int ZQFMgrDbOra::decodeInputControl(SQLrow* row, ParseControlInfo* out, bool listOrder) {
  columnText(row, 0, out->name, sizeof out->name);
  out->optionalInd = static_cast<uint8_t>(columnInt(row, 1));
  out->fieldType = static_cast<int16_t>(columnInt(row, 2));
  out->dataType = static_cast<int16_t>(columnInt(row, 3));
  int32_t attrId = columnInt(row, 4);
  out->baseDataType = static_cast<int16_t>(columnInt(row, 5));
  out->yearCutoff = static_cast<int16_t>(columnInt(row, 6));
  out->dataLength = static_cast<uint32_t>(columnInt(row, 7));
  out->dataTerm = static_cast<int16_t>(columnInt(row, 8));
  columnText(row, 9, out->dataDelimName, sizeof out->dataDelimName);
  uint16_t literalLength = 0;
  columnLiteral(row, 10, out->tagLiteralName, out->tagValue, sizeof out->tagValue, &literalLength);
  int tagLenColumn = listOrder ? 13 : 15;
  out->tagType = static_cast<int16_t>(columnInt(row, listOrder ? 14 : 13));
  out->tagTerm = static_cast<int16_t>(columnInt(row, listOrder ? 15 : 14));
  // The length of the joined literal wins over TAG_LEN, which counts only when the literal is
  // empty.
  out->tagLength = literalLength > 0 ? literalLength : static_cast<uint32_t>(columnInt(row, tagLenColumn));
  columnText(row, 16, out->tagDelimName, sizeof out->tagDelimName);
  // Column 17, LEN_LOC_ID, is passed over; createInputControl writes it as a constant 0.
  out->lenType = static_cast<int16_t>(columnInt(row, 18));
  out->lenTerm = static_cast<int16_t>(columnInt(row, 19));
  columnText(row, 20, out->lenDelimName, sizeof out->lenDelimName);
  out->lenLength = static_cast<uint32_t>(columnInt(row, 21));
  out->decimalLoc = static_cast<uint16_t>(columnInt(row, 22));
  columnText(row, 23, out->userParmName, sizeof out->userParmName);
  return dateTimeAttrText(out->dataType, attrId, out->dataAttr);
}

FMgrStatus ZQFMgrDbOra::readInputControl(const char* name, ParseControlInfo* control) {
  if (name == nullptr || name[0] == '\0' || control == nullptr) return fail(kFMgrIncompleteArgs);
  if (exec(inputControlQuery(false) + sqlf(" and ic.CNTL_NAME = '%s'", sqlEscape(name).c_str())) != 1)
    return fail(kFMgrNoData);
  // The row must be decoded completely before readNameValues, which runs further statements on
  // sql_.
  if (!decodeInputControl(sql_->GetRow(0), control, false)) return 0;
  // A control without parameters gets a null list here, and the read still succeeds.
  control->pairs = readNameValues(fieldOf(control->name).c_str(), kNameValueType);
  return succeed();
}

// Loads all controls but not their pairs; readNextInputControl fetches those for one control at a
// time.
FMgrStatus ZQFMgrDbOra::readFirstInputControl(ParseControlInfo* control) {
  if (control == nullptr) return fail(kFMgrIncompleteArgs);
  inputControls_.reset();
  int rows = exec(inputControlQuery(true));
  if (rows < 1) return fail(kFMgrNoData);
  for (int i = 0; i < rows; ++i) {
    ParseControlInfo info{};
    if (!decodeInputControl(sql_->GetRow(i), &info, true)) {
      // A row that cannot be decoded discards the whole list, so no partial list can be walked.
      inputControls_.reset();
      return 0;
    }
    inputControls_.items.push_back(info);
  }
  inputControls_.cursor = 0;
  return readNextInputControl(control);
}

// The copy overwrites control->pairs. A caller who reuses the record must first take over or
// release the list from the previous call.
FMgrStatus ZQFMgrDbOra::readNextInputControl(ParseControlInfo* control) {
  if (control == nullptr) return fail(kFMgrIncompleteArgs);
  ParseControlInfo* entry = inputControls_.next();
  if (entry == nullptr) return fail(0);
  *control = *entry;
  control->pairs = readNameValues(fieldOf(control->name).c_str(), kNameValueType);
  return succeed();
}

// Returns a list allocated with new[], to which the object keeps no pointer, so the receiver has
// to release the array and each name and value in it. Null is returned both on failure and when
// there are no rows.
FMgrNameValuePair* ZQFMgrDbOra::readNameValues(const char* controlName, const char* type) {
  if (type == nullptr || std::strcmp(type, kNameValueType) != 0 || controlName == nullptr) {
    fail(kFMgrIncompleteArgs);
    return nullptr;
  }
  uint32_t controlId = 0;
  if (std::strcmp(controlName, "NONE") != 0 && (controlId = inputControlIdByName(controlName), lastError_ != 0))
    return nullptr;
  nameValues_.reset();
  int rows = exec(sqlf("select F_NAME, F_VALUE from ZQF_NAME_VAL where INPUT_CNTL_ID = %u and NAME_VALUE_TYPE = '%s'",
                       controlId, kNameValueType));
  if (rows < 1) {
    fail(kFMgrNoData);
    return nullptr;
  }
  for (int i = 0; i < rows; ++i) {
    NameValueRow entry{};
    columnText(sql_->GetRow(i), 0, entry.name, sizeof entry.name);
    columnText(sql_->GetRow(i), 1, entry.value, sizeof entry.value);
    nameValues_.items.push_back(entry);
  }
  FMgrNameValuePair* pairs = new (std::nothrow) FMgrNameValuePair[rows + 1];
  if (pairs == nullptr) return nullptr;
  for (int i = 0; i < rows; ++i) {
    // Each text gets a buffer of its own, so the result does not point into nameValues_, which the
    // next call empties.
    pairs[i].name = new char[kFMgrNameSize];
    pairs[i].value = new char[kFMgrNameSize];
    copyText(pairs[i].name, kFMgrNameSize, nameValues_.items[i].name);
    copyText(pairs[i].value, kFMgrNameSize, nameValues_.items[i].value);
  }
  // A pointer carries no status, so success is marked by clearing lastError_.
  lastError_ = 0;
  return pairs;
}
