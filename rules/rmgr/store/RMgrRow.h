// Readers of the rules store's result columns into parameter records. Text
// columns are right-trimmed into their fields (as the format-definition
// store reads them); DATE columns arrive as YYYYMMDDHHMMSS.
#ifndef ZQ_RULES_RMGR_STORE_RMGRROW_H_
#define ZQ_RULES_RMGR_STORE_RMGRROW_H_

#include <cstddef>
#include <string>

#include "formatter/fmgr/FMgrRow.h"
#include "rules/rmgr/records/ZQRMgrRecords.h"

class SQLrow;

// A date column into a date field: seven two-digit groups, then a zero byte
// and millisecond 0. A NULL or short value gives all zeros.
void columnDate(SQLrow* row, int column, ZQRMgrDate* date);

// A text column into a field of `size` bytes: cut at the field and at the
// value's own length, then its trailing blanks turned into NULs.
void columnTrimmed(SQLrow* row, int column, char* field, unsigned size);

// The same into a record's field.
template <size_t N>
void columnField(SQLrow* row, int column, char (&field)[N]) {
  columnTrimmed(row, column, field, N);
}

// An argument's ARG_VAL (kept right-trimmed) padded with blanks back to the
// length it was given, ARG_VAL_LEN, at most 64.
void columnArgumentValue(SQLrow* row, int valueColumn, int lengthColumn, char (&out)[kRMgrLongSize]);

// The first character of a trimmed text column; ' ' when it is empty.
char columnChar(SQLrow* row, int column);

#endif  // ZQ_RULES_RMGR_STORE_RMGRROW_H_
