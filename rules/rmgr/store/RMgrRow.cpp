/*
 * Turns result columns of the rules store into the fixed-width fields of parameter records. Text
 * goes through columnTrimmed, on which columnChar and columnArgumentValue build. columnDate clears
 * its target first and fills it only after all fourteen digits have passed, so a bad date never
 * leaves a half-filled field.
 */
#include "rules/rmgr/store/RMgrRow.h"

#include <cctype>
#include <cstring>

#include "formatter/fmgr/FMgrText.h"
#include "sqlobj/SQLrow.h"

namespace {
constexpr int kDateDigits = 14;
}  // namespace

void columnDate(SQLrow* row, int column, ZQRMgrDate* date) {
  *date = ZQRMgrDate{};
  const SQLvalue* value = row ? row->value(column) : nullptr;
  if (value == nullptr || value->isNull() || value->data() == nullptr) return;
  const char* text = value->data();
  if (static_cast<int>(strnlen(text, kDateDigits)) < kDateDigits) return;
  uint8_t parts[7];
  for (int i = 0; i < 7; ++i) {
    char a = text[2 * i], b = text[2 * i + 1];
    if (!std::isdigit(static_cast<unsigned char>(a)) || !std::isdigit(static_cast<unsigned char>(b))) return;
    // "19991231235959" starts with century 19 and year 99.
    parts[i] = static_cast<uint8_t>((a - '0') * 10 + (b - '0'));
  }
  date->century = parts[0];
  date->year = parts[1];
  date->month = parts[2];
  date->day = parts[3];
  date->hour = parts[4];
  date->minute = parts[5];
  date->second = parts[6];
}

void columnTrimmed(SQLrow* row, int column, char* field, unsigned size) {
  columnRaw(row, column, field, size);
  trimBlanks(field, static_cast<unsigned>(std::strlen(field)) + 1);
}

char columnChar(SQLrow* row, int column) {
  char text[kRMgrNameSize];
  columnTrimmed(row, column, text, sizeof text);
  return text[0] == '\0' ? ' ' : text[0];
}

void columnArgumentValue(SQLrow* row, int valueColumn, int lengthColumn, char (&out)[kRMgrLongSize]) {
  columnTrimmed(row, valueColumn, out, sizeof out);
  int length = columnInt(row, lengthColumn);
  // Leaves the last byte of the field for the NUL.
  if (length > kRMgrLongSize - 1) length = kRMgrLongSize - 1;
  int have = static_cast<int>(std::strlen(out));
  // Also covers a zero or negative length. Otherwise "ab" with length 5 gets three blanks.
  if (length <= have) return;
  std::memset(out + have, ' ', static_cast<size_t>(length - have));
  out[length] = '\0';
}
