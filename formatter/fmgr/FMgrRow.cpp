/*
 * Copies columns of a fetched row into fixed-width record fields; a null row, a missing column and
 * SQL NULL all read as empty text or 0, so callers need no checks in between.
 */
#include "formatter/fmgr/FMgrRow.h"

#include <cstring>

#include "formatter/fmgr/FMgrText.h"
#include "sqlobj/SQLrow.h"

namespace {
const char* columnData(SQLrow* row, int column) {
  SQLvalue* value = row ? row->value(column) : nullptr;
  return value == nullptr || value->isNull() || value->data() == nullptr ? "" : value->data();
}
}  // namespace

int32_t columnInt(SQLrow* row, int column) {
  int value = 0;
  SQLvalue* entry = row ? row->value(column) : nullptr;
  if (entry != nullptr) entry->getInt(value);
  return value;
}

void columnText(SQLrow* row, int column, char* field, unsigned size) {
  copyText(field, size, columnData(row, column));
  trimBlanks(field, size);
}

void columnRaw(SQLrow* row, int column, char* field, unsigned size) { copyText(field, size, columnData(row, column)); }

void columnLiteral(SQLrow* row, int column, char* name, unsigned char* value, int valueSize, uint16_t* length) {
  columnText(row, column, name, kFMgrNameSize);
  // The length column decides, not the text: hexOf writes "00" for an empty value, and a stored
  // length of 0 keeps that from being read as one zero byte.
  int stored = columnInt(row, column + 1);
  int decoded = stored > 0 ? hexDecode(columnData(row, column + 2), stored, value, valueSize) : 0;
  // A value that fills the buffer gets no NUL, so readers must go by the length.
  if (decoded < valueSize) value[decoded] = '\0';
  *length = static_cast<uint16_t>(decoded);
}

void columnLiteral(SQLrow* row, int column, FMgrLiteral* literal) {
  columnLiteral(row, column, literal->name, literal->value, kFMgrValueSize, &literal->length);
}
