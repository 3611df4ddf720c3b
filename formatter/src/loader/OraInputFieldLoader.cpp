/*
 * Loads one format's input fields by running a count block and an array fetch on the session's
 * cursor, then turning each fetched row into a field record. The list keeps its rows in its own
 * buffers, so the same cursor can be parsed again for the user-type and parameter queries while
 * later rows still wait. For each row the type is resolved, the record is set, and the date/time
 * pattern is cached from the record. The loaded flag becomes 1 after the last row.
 */
#include "formatter/src/loader/OraInputFieldLoader.h"

#include <cstring>
#include <memory>
#include <new>

#include "formatter/src/loader/InputFieldRow.h"
#include "formatter/src/loader/NameValueRowArray.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraListFetch.h"
#include "formatter/src/loader/OraOutFieldTypes.h"
#include "formatter/src/model/InputFieldArray.h"
#include "formatter/src/types/DateTimePatternCache.h"
#include "formatter/src/types/NameValuePair.h"
#include "platform/oci/oci.h"
#include "schema/ids/FieldTypeIds.h"

namespace {

constexpr const char* kCountStatement = "BEGIN :rc := ZQF_GET_INFIELDS.CNT_INFIELDS( :li_FMT_ID, :lio_CNT ); END; ";
constexpr const char* kFetchStatement =
    "BEGIN :rc := ZQF_GET_INFIELDS.GET_INFIELDS( :lo_FLD_ID, :lo_FLD_NAME, :lo_OPTL_IND, :lo_FLD_TYPE_ID, "
    ":lo_DATA_TYPE_ID, :lo_DATA_LEN, :lo_DATA_TERM_ID, :lo_DATA_DELIM_LEN, :lo_DATA_DELIM_VAL, :lo_TAG_TYPE_ID, "
    ":lo_TAG_LEN, :lo_TAG_VAL, :lo_TAG_TERM_ID, :lo_TAG_DELIM_LEN, :lo_TAG_DELIM_VAL, :lo_LEN_LOC_ID, "
    ":lo_LEN_TYPE_ID, :lo_LEN_LEN, :lo_LEN_TERM_ID, :lo_LEN_DELIM_LEN, :lo_LEN_DELIM_VAL, :lo_DECIMAL_LOC, "
    ":lo_USER_PARM_NAME, :lo_INPUT_CNTL_ID, :lo_BASE_DATA_ID, :lo_DATA_ATTR_ID, :lo_TAG_LENGTH, :lo_YEAR_CUTOFF ); "
    "END; ";
constexpr const char* kUserTypeStatement =
    "    SELECT         NTV_DATATYPE_ID, VALIDN_ROUTINE     FROM         ZQF_USER_TYPE     WHERE         "
    "DATA_TYPE_ID = :data_type_id";
constexpr const char* kParametersStatement =
    "    SELECT         F_NAME, F_VALUE     FROM         ZQF_NAME_VAL     WHERE         INPUT_CNTL_ID = :id     "
    "    and NAME_VALUE_TYPE = :name_value_type";
constexpr const char* kParameterKind = "IPC_DATA_VAL";

constexpr int kInt = OraRowBuffer::kIntegerWidth;
constexpr int kName = OraRowBuffer::kNameWidth;
constexpr int kHex = OraRowBuffer::kLiteralWidth;

// The fetched columns, in bind order (InputFieldRow.h).
using namespace input_field_row;

// The readers use the Column enumerators as indexes into this table, so an entry moved without its
// enumerator would make them read another column. Each name must also match a placeholder of
// kFetchStatement, because the fetch binds the columns by name.
const OraListColumn kColumns[kColumnCount] = {
    {":lo_FLD_ID", kExtInteger, kInt},           {":lo_FLD_NAME", kExtVarchar2, kName},
    {":lo_OPTL_IND", kExtInteger, kInt},         {":lo_FLD_TYPE_ID", kExtInteger, kInt},
    {":lo_DATA_TYPE_ID", kExtInteger, kInt},     {":lo_DATA_LEN", kExtInteger, kInt},
    {":lo_DATA_TERM_ID", kExtInteger, kInt},     {":lo_DATA_DELIM_LEN", kExtInteger, kInt},
    {":lo_DATA_DELIM_VAL", kExtVarchar2, kHex},  {":lo_TAG_TYPE_ID", kExtInteger, kInt},
    {":lo_TAG_LEN", kExtInteger, kInt},          {":lo_TAG_VAL", kExtVarchar2, kHex},
    {":lo_TAG_TERM_ID", kExtInteger, kInt},      {":lo_TAG_DELIM_LEN", kExtInteger, kInt},
    {":lo_TAG_DELIM_VAL", kExtVarchar2, kHex},   {":lo_LEN_LOC_ID", kExtInteger, kInt},
    {":lo_LEN_TYPE_ID", kExtInteger, kInt},      {":lo_LEN_LEN", kExtInteger, kInt},
    {":lo_LEN_TERM_ID", kExtInteger, kInt},      {":lo_LEN_DELIM_LEN", kExtInteger, kInt},
    {":lo_LEN_DELIM_VAL", kExtVarchar2, kHex},   {":lo_DECIMAL_LOC", kExtInteger, kInt},
    {":lo_USER_PARM_NAME", kExtVarchar2, kName}, {":lo_INPUT_CNTL_ID", kExtInteger, kInt},
    {":lo_BASE_DATA_ID", kExtInteger, kInt},     {":lo_DATA_ATTR_ID", kExtInteger, kInt},
    {":lo_TAG_LENGTH", kExtInteger, kInt},       {":lo_YEAR_CUTOFF", kExtInteger, kInt},
};

constexpr int kTextSize = NameValueRow::kTextSize;  // 32 characters and a NUL

// What a field's data type resolves to.
struct TypeInfo {
  // After resolving, this is the native type; userTypeId stays 0 unless the stored type was a
  // user-defined one.
  int dataTypeId = 0;
  int userTypeId = 0;
  char validationRoutine[kTextSize] = " ";
};

// Reads the native type and validation routine of a user-defined type:
// exactly one row must answer.
int readUserType(OciCursor* cursor, int storedTypeId, TypeInfo* type) {
  int nativeType = 0;
  char routine[kTextSize] = {};
  int16_t routineIndicator = 0;
  // The last argument of oexfet asks for an exact fetch, so zero rows or two rows give an error
  // instead of a first row. Any non-zero code fails here, including a truncated routine name,
  // which rowArrived would accept for parameters.
  if (!oraParse(cursor, kUserTypeStatement) ||
      !oraBindScalar(cursor, ":data_type_id", &storedTypeId, 4, kExtInteger, nullptr) ||
      odefin(cursor, 1, &nativeType, 4, kExtInteger, -1, nullptr, nullptr, -1, -1, nullptr, nullptr) != 0 ||
      odefin(cursor, 2, routine, kTextSize, kExtString, -1, &routineIndicator, nullptr, -1, -1, nullptr, nullptr) !=
          0 ||
      oexfet(cursor, 1, 0, 1) != 0) {
    return 0;
  }
  routine[kTextSize - 1] = '\0';
  type->userTypeId = storedTypeId;
  type->dataTypeId = nativeType;
  std::memcpy(type->validationRoutine, routine, kTextSize);
  return 1;
}

// A fetch that delivered a row; a value cut to its define still counts.
bool rowArrived(int rc) { return rc == 0 || rc == kOciTruncated; }

// Reads the name/value parameters of an input control into a pair array
// ended by a pair with null texts; null (and 1) when there are none.
int readParameters(OciCursor* cursor, int inputControlId, NameValuePair** parameters) {
  *parameters = nullptr;
  char kind[kTextSize] = {};
  std::strncpy(kind, kParameterKind, kTextSize - 1);
  NameValueRow row = {};
  int16_t indicators[2] = {0, 0};
  if (!oraParse(cursor, kParametersStatement) ||
      !oraBindScalar(cursor, ":id", &inputControlId, 4, kExtInteger, nullptr) ||
      !oraBindScalar(cursor, ":name_value_type", kind, kTextSize, kExtString, nullptr) ||
      odefin(cursor, 1, row.name, kTextSize, kExtString, -1, &indicators[0], nullptr, -1, -1, nullptr, nullptr) != 0 ||
      odefin(cursor, 2, row.value, kTextSize, kExtString, -1, &indicators[1], nullptr, -1, -1, nullptr, nullptr) != 0) {
    return 0;
  }
  // Executes and fetches the first row in one call; without the exact flag, an empty result comes
  // back as kOciNoData, which here means no parameters and not a failure.
  int rc = oexfet(cursor, 1, 0, 0);
  if (rc == kOciNoData) return 1;
  NameValueRowArray rows;
  for (int i = 0; rowArrived(rc); ++i) {
    NameValueRow* kept = rows.at(i);
    // Getting the spare row ends the read with 0, so a list that could not be kept whole is not
    // passed on.
    if (rows.isSpare(kept)) return 0;
    *kept = row;
    // The defines point at row itself, so it is cleared in place before each fetch; otherwise a
    // NULL column could leave the previous row's text standing.
    row = NameValueRow{};
    rc = ofetch(cursor);
  }
  if (rc != kOciNoData) return 0;
  int n = rows.rowCount();
  // One pair more than the rows serves as the end mark: two parameters make three pairs, and
  // pairs[2] is the one released below.
  NameValuePair* pairs = new (std::nothrow) NameValuePair[n + 1];
  if (pairs == nullptr) return 0;
  for (int j = 0; j < n; ++j) pairs[j].set(rows.at(j)->name, rows.at(j)->value);
  pairs[n].release();
  *parameters = pairs;
  return 1;
}

// Resolves the stored data type of a field and reads the parameters of a
// user-defined one; other fields get one empty pair.
int resolveType(OciCursor* cursor, int storedTypeId, int inputControlId, TypeInfo* type,
                std::unique_ptr<NameValuePair[]>* parameters) {
  type->dataTypeId = storedTypeId;
  // Type ids up to kLastNativeDataTypeId need no query. The single pair gives them a non-null
  // array, whereas a user-defined type without parameters ends with a null one and still succeeds.
  if (storedTypeId <= kLastNativeDataTypeId) {
    parameters->reset(new (std::nothrow) NameValuePair[1]);
    return *parameters != nullptr ? 1 : 0;
  }
  NameValuePair* read = nullptr;
  if (!readUserType(cursor, storedTypeId, type) || !readParameters(cursor, inputControlId, &read)) return 0;
  parameters->reset(read);
  return 1;
}

// Makes sure the pattern cache holds the pattern of the pair; 0 when it had
// to be read and could not be.
int cachePattern(DbmsSession* session, int dataTypeId, int dataAttrId) {
  if (getDateTimeDescription(27, -1) == nullptr) putDateTimeDescription(27, -1, "YYYYMNDDHHMMSS");
  return oraCacheDateTimePattern(session, dataTypeId, dataAttrId);
}

// Fills record `field` from row i of the list.
int storeRow(const OraListFetch& list, int i, OciCursor* cursor, InputFieldDef* field) {
  char dataDelim[InputFieldDef::kBytesSize];
  char tagValue[InputFieldDef::kBytesSize];
  char tagDelim[InputFieldDef::kBytesSize];
  char lenDelim[InputFieldDef::kBytesSize];
  // The length column gives the bytes wanted and the text column their hexadecimal digits: length
  // 2 with 4142 yields the bytes 41 and 42 and zeros after them.
  list.literal(kTagValue, i, list.integer(kTagLength, i), tagValue, sizeof tagValue);
  list.literal(kDataDelimValue, i, list.integer(kDataDelimLength, i), dataDelim, sizeof dataDelim);
  list.literal(kTagDelimValue, i, list.integer(kTagDelimLength, i), tagDelim, sizeof tagDelim);
  list.literal(kLenDelimValue, i, list.integer(kLenDelimLength, i), lenDelim, sizeof lenDelim);
  char fieldName[kTextSize];
  char userParmName[kTextSize];
  list.name(kFieldName, i, fieldName, sizeof fieldName);
  list.name(kUserParmName, i, userParmName, sizeof userParmName);

  TypeInfo type;
  std::unique_ptr<NameValuePair[]> parameters;
  if (!resolveType(cursor, list.integer(kDataTypeId, i), list.integer(kInputControlId, i), &type, &parameters)) {
    return 0;
  }
  auto at = [&](Column c) { return list.integer(c, i); };
  RowTexts texts;
  texts.fieldName = fieldName;
  texts.userParmName = userParmName;
  texts.dataDelim = dataDelim;
  texts.tagValue = tagValue;
  texts.tagDelim = tagDelim;
  texts.lenDelim = lenDelim;
  RowType resolved;
  resolved.dataTypeId = type.dataTypeId;
  resolved.userTypeId = type.userTypeId;
  resolved.validationRoutine = type.validationRoutine;
  // Past this point the local pointer no longer frees the array; it goes to the record through
  // set, so no return may come between the two.
  resolved.parameters = parameters.release();
  field->set(valuesOf(at, texts, resolved));
  return 1;
}

}  // namespace

int oraLoadInputFields(InputFieldArray* target, int* lengthFieldIndex, DbmsSession* session, int formatId) {
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr || target == nullptr || lengthFieldIndex == nullptr) return 0;
  OraListFetch list(cursor, kColumns, kColumnCount);
  // A failed count returns without touching the loaded flag, unlike a count of zero, which clears
  // it.
  if (!list.count(kCountStatement, ":li_FMT_ID", formatId)) return 0;
  if (list.rowCount() <= 0) {
    target->setLoaded(0);
    return 0;
  }
  if (!list.fetch(kFetchStatement)) return 0;
  int count = list.rowCount();
  if (target->allocate(count) != count) return 0;
  for (int i = 0; i < count; ++i) {
    InputFieldDef* field = target->at(i);
    if (!storeRow(list, i, cursor, field)) return 0;
    // Comes after storeRow because the cache key is the native type and attribute in the record;
    // for a user-defined type the fetched column holds another id.
    if (!cachePattern(session, field->dataTypeId, field->dataAttrId)) {
      target->setLoaded(0);
      return 0;
    }
    // Written only for a repeat-count field, so the caller's initial value stands when there is
    // none; with such fields at 1 and 4 the result is 4.
    if (field->fieldTypeId == kInputRepeatCount) *lengthFieldIndex = i;
  }
  target->setLoaded(1);
  return 1;
}
