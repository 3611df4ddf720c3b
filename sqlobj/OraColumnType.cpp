/*
 * Translates the column codes of Oracle's describe call into the value type and buffer size that a
 * fetch uses.
 */
#include "sqlobj/OraColumnType.h"

#include "sqlobj/SQLvalue.h"

namespace {

constexpr int kLongSize = 32768;
constexpr int kRowidSize = 18;

}  // namespace

int oraColumnValueType(int dbmsType) {
  switch (dbmsType) {
    // All numeric codes become integers, so OraRowFetcher must refuse a value with a real
    // fraction.
    case kOraColumnNumber:
    case kOraColumnInteger:
    case kOraColumnFloat:
      return kSQLvalueInteger;
    case kOraColumnVarchar2:
    case kOraColumnString:
    case kOraColumnChar:
    case kOraColumnLong:
    case kOraColumnRowid:
      return kSQLvalueText;
    case kOraColumnRaw:
      return kSQLvalueBinary;
    case kOraColumnDate:
      return kSQLvalueDate;
    default:
      return kSQLvalueOther;
  }
}

// LONG and ROWID ignore the described size; a VARCHAR2 described as 40 stays 40.
int oraColumnSize(int dbmsType, int describedSize) {
  if (dbmsType == kOraColumnLong) return kLongSize;
  if (dbmsType == kOraColumnRowid) return kRowidSize;
  return describedSize;
}
