/*
 * Turns ids stored in a definition into a native data type and a cached date/time pattern. Both
 * functions first try an answer that needs no query and go to the session's database only when
 * that fails. A result of 0 must stop the caller, since the type output is already partly filled
 * by then.
 */
#include "formatter/src/loader/OraOutFieldTypes.h"

#include <cstring>

#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraDateTimeDesc.h"
#include "formatter/src/loader/OraInputFieldLoader.h"
#include "formatter/src/types/DateTimePatternCache.h"
#include "platform/oci/oci.h"
#include "tools/misc/strfuncs.h"

namespace {

constexpr const char* kUserTypeStatement =
    "    SELECT         NTV_DATATYPE_ID, VALIDN_ROUTINE     FROM         ZQF_USER_TYPE     WHERE         "
    "DATA_TYPE_ID = :data_type_id";
constexpr int kRoutineSize = 33;  // read with the native type, not kept
constexpr int kPatternWidth = 32;

}  // namespace

int oraResolveOutputType(DbmsSession* session, int storedTypeId, OutputFieldType* type) {
  type->dataTypeId = storedTypeId;
  type->userTypeId = 0;
  if (storedTypeId <= kLastNativeDataTypeId) return 1;
  OciCursor* cursor = oraSessionCursor(session);
  int nativeType = 0;
  char routine[kRoutineSize] = {};
  // Lets the row be fetched when VALIDN_ROUTINE is NULL; without an indicator Oracle reports a
  // NULL column as an error, and the type would not resolve.
  int16_t routineIndicator = 0;
  // Exactly one row must answer: oexfet with the exact-count check.
  if (cursor == nullptr || !oraParse(cursor, kUserTypeStatement) ||
      !oraBindScalar(cursor, ":data_type_id", &storedTypeId, 4, kExtInteger, nullptr) ||
      odefin(cursor, 1, &nativeType, 4, kExtInteger, -1, nullptr, nullptr, -1, -1, nullptr, nullptr) != 0 ||
      odefin(cursor, 2, routine, kRoutineSize, kExtString, -1, &routineIndicator, nullptr, -1, -1, nullptr, nullptr) !=
          0 ||
      oexfet(cursor, 1, 0, 1) != 0) {
    return 0;
  }
  // Replaced only after the fetch succeeded; on failure the output keeps the stored id and a user
  // type of 0.
  type->dataTypeId = nativeType;
  type->userTypeId = storedTypeId;
  return 1;
}

int oraCacheDateTimePattern(DbmsSession* session, int dataTypeId, int dataAttrId) {
  if (dataAttrId == 0 || getDateTimeDescription(dataTypeId, dataAttrId) != nullptr) return 1;
  char pattern[kPatternWidth + 1] = {};
  int capacity = kPatternWidth;
  if (!oraGetDateTimeDesc(session, dataAttrId, dataTypeId, &capacity, pattern)) return 0;
  // The buffer has one byte more than the capacity passed, so a pattern filling all 32 bytes still
  // ends before strlen runs.
  pattern[kPatternWidth] = '\0';
  strTrimRight(pattern, static_cast<int>(std::strlen(pattern)));
  putDateTimeDescription(dataTypeId, dataAttrId, pattern);
  return 1;
}
