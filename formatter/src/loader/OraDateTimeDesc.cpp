#include "formatter/src/loader/OraDateTimeDesc.h"

#include <cstring>

#include "formatter/src/loader/OraCursorCalls.h"
#include "platform/oci/oci.h"

namespace {

constexpr const char* kStatement = "BEGIN :rc := ZQF_GET_CSTM_DT( :li_DATA_ATTR_ID, :li_TYPE, :lo_DSCR ); END; ";
constexpr int kPatternWidth = 32;

const char* patternKind(int dataTypeId) {
  return dataTypeId >= 27 && dataTypeId <= 29 ? "ZQF_DEF_DT_TM" : "ZQF_CUST_DT_TM";
}

}  // namespace

int oraGetDateTimeDesc(DbmsSession* session, int dataAttrId, int dataTypeId, int* capacity, char* buffer) {
  if (capacity == nullptr || buffer == nullptr || *capacity < kPatternWidth) return 0;
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr) return 0;
  char kind[kPatternWidth] = {};
  std::strncpy(kind, patternKind(dataTypeId), sizeof kind - 1);
  std::memset(buffer, 0, kPatternWidth);
  // A NULL result or pattern is not a failure: the pattern then stays
  // empty, which leaves the data type without a usable pattern so that its
  // values fail when they are checked, not the whole format load.
  int rc = 0;
  int16_t rcIndicator = 0;
  int16_t patternIndicator = 0;
  if (!oraParse(cursor, kStatement) || !oraBindScalar(cursor, ":rc", &rc, 4, kExtInteger, &rcIndicator) ||
      !oraBindScalar(cursor, ":li_DATA_ATTR_ID", &dataAttrId, 4, kExtInteger, nullptr) ||
      !oraBindScalar(cursor, ":li_TYPE", kind, sizeof kind, kExtString, nullptr) ||
      !oraBindScalar(cursor, ":lo_DSCR", buffer, kPatternWidth, kExtVarchar2, &patternIndicator)) {
    return 0;
  }
  return oexec(cursor) == 0 && rc == 0 ? 1 : 0;
}
