// Readers of the columns of a fetched row into the store's record fields.
#ifndef ZQ_FORMATTER_FMGR_FMGRROW_H_
#define ZQ_FORMATTER_FMGR_FMGRROW_H_

#include <cstdint>

#include "formatter/fmgr/FMgrRecords.h"

class SQLrow;

// An integer column as a 32-bit value; 0 for NULL, a missing column or
// another type.
int32_t columnInt(SQLrow* row, int column);

// A text column into a field of `size` bytes, cut with trimBlanks.
void columnText(SQLrow* row, int column, char* field, unsigned size);

// A text column as stored (no trimming), cut to size - 1 and NUL-ended.
void columnRaw(SQLrow* row, int column, char* field, unsigned size);

// The literal columns name, LITRL_LEN, LITRL_VAL from `column` on: the name
// trimmed, the value decoded from its hexadecimal text, at most `valueSize`
// bytes, NUL-ended when there is room; an empty value for length 0. The
// stored length, cut to what was decoded, goes to *length.
void columnLiteral(SQLrow* row, int column, char* name, unsigned char* value, int valueSize, uint16_t* length);
void columnLiteral(SQLrow* row, int column, FMgrLiteral* literal);

#endif  // ZQ_FORMATTER_FMGR_FMGRROW_H_
