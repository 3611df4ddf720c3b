#include "schema/routines/DefinitionColumns.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace zqschema {

namespace {

// Texts in a procedure's rows are names (32), rule texts (64) or
// hexadecimal literals (254).
constexpr int kResultTextSize = 2 * kMaxLiteralBytes;

bool isText(ColumnKind kind) {
  return kind == ColumnKind::Text || kind == ColumnKind::LiteralText || kind == ColumnKind::HexText;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isHexText(std::string_view text) {
  for (char c : text) {
    if (!isHexDigit(c)) return false;
  }
  return true;
}

// Sets *error to a failure that names the column; false, for the
// converters to return.
bool columnError(int code, const DefinitionColumn& column, const std::string& what, zqdb::DbStatus* error) {
  *error = zqdb::DbStatus::error(code, std::string(column.name) + " " + what);
  return false;
}

// The converters below replace the value they check by the value handed
// out, so that a row of many columns is converted where it was read; they
// answer true, or false with *error set (no status is made for a value that
// passes, as a list converts thousands of them).

// An integer that is not one already, or is out of range: the uncommon case
// of convertInteger, kept out of line.
bool convertOtherInteger(const DefinitionColumn& column, zqdb::DbValue* value, int64_t low, int64_t high,
                         zqdb::DbStatus* error) {
  int64_t v = 0;
  if (!value->toInteger(&v).ok() || v < low || v > high) {
    return columnError(zqdb::kValueError, column,
                       "holds " + value->toText() + ", outside " + std::to_string(low) + " to " + std::to_string(high),
                       error);
  }
  *value = zqdb::DbValue::integer(v);
  return true;
}

bool convertInteger(const DefinitionColumn& column, zqdb::DbValue* value, int64_t low, int64_t high,
                    zqdb::DbStatus* error) {
  // Most stored values are integers in range already, which stay as they are.
  const int64_t v = value->integerValue();
  if (value->type() == zqdb::DbType::Integer && v >= low && v <= high) return true;
  return convertOtherInteger(column, value, low, high, error);
}

// A value that is not text is handed out as its text; a text (nearly every
// value of a hexadecimal column) is checked where it lies.
void makeText(zqdb::DbValue* value) {
  if (value->type() != zqdb::DbType::Text) *value = zqdb::DbValue::text(value->toText());
}

// The text of a literal of length bytes: at least 2 * length hexadecimal
// digits, of which exactly those are handed out.
bool convertLiteralText(const DefinitionColumn& column, zqdb::DbValue* value, int64_t length, zqdb::DbStatus* error) {
  makeText(value);
  const std::string_view text = value->data();
  const size_t digits = static_cast<size_t>(2 * length);
  if (text.size() < digits) {
    return columnError(zqdb::kValueError, column,
                       "holds " + std::to_string(text.size()) + " digits for " + std::to_string(length) + " bytes",
                       error);
  }
  if (!isHexText(text.substr(0, digits)))
    return columnError(zqdb::kValueError, column, "is not hexadecimal text", error);
  // Stored texts mostly hold exactly their literal's digits; a longer one is
  // cut from a copy, as the value's own text cannot be the source of its
  // assignment.
  if (text.size() > digits) value->setText(std::string(text.substr(0, digits)));
  return true;
}

// Hexadecimal text standing alone, already cut to its literal's length by the
// query: an even number of digits that a 254-character field holds.
bool convertHexText(const DefinitionColumn& column, zqdb::DbValue* value, zqdb::DbStatus* error) {
  makeText(value);
  const std::string_view text = value->data();
  if (text.size() % 2 != 0 || text.size() > static_cast<size_t>(2 * kMaxLiteralBytes)) {
    return columnError(zqdb::kValueError, column, "holds " + std::to_string(text.size()) + " digits", error);
  }
  if (!isHexText(text)) return columnError(zqdb::kValueError, column, "is not hexadecimal text", error);
  return true;
}

// Converts value i of the row in place.
// (The columns and values come as arrays, taken once for the row: as far as
// the compiler knows, changing a value could change the vectors, which it
// would otherwise read again for every value.)
bool convertColumn(const DefinitionColumn* columns, size_t i, zqdb::DbValue* row, zqdb::DbStatus* error) {
  const DefinitionColumn& column = columns[i];
  zqdb::DbValue& value = row[i];
  if (value.isNull()) {
    return columnError(zqdb::kParentMissing, column, "refers to a definition row that does not exist", error);
  }
  switch (column.kind) {
    case ColumnKind::Integer:
      return convertInteger(column, &value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                            error);
    case ColumnKind::Id:
      return convertInteger(column, &value, 0, std::numeric_limits<int32_t>::max(), error);
    case ColumnKind::Text:
      makeText(&value);
      return true;
    case ColumnKind::HexText:
      return convertHexText(column, &value, error);
    case ColumnKind::LiteralLength:
      return convertInteger(column, &value, 0, kMaxLiteralBytes, error);
    case ColumnKind::LiteralText:
      if (i == 0 || columns[i - 1].kind != ColumnKind::LiteralLength) {
        return columnError(zqdb::kInternal, column, "has no length column before it", error);
      }
      return convertLiteralText(column, &value, row[i - 1].integerValue(), error);
  }
  return true;
}

}  // namespace

zqdb::RoutineParam outputParam(const DefinitionColumn& column, bool isArray) {
  zqdb::RoutineParam param;
  param.name = column.name;
  param.type = isText(column.kind) ? zqdb::DbType::Text : zqdb::DbType::Integer;
  param.mode = zqdb::ParamMode::Out;
  param.isArray = isArray;
  return param;
}

void addDefinitionRows(zqdb::RoutineCall& call, const std::vector<DefinitionColumn>& columns,
                       std::vector<std::vector<zqdb::DbValue>>* rows, const std::vector<size_t>& order) {
  std::vector<size_t> places = order;
  if (places.empty()) {
    for (size_t c = 0; c < columns.size(); ++c) places.push_back(c);
  }
  std::vector<zqdb::DbColumn> described;
  for (size_t c : places) {
    zqdb::DbColumn column;
    column.name = columns[c].name;
    column.type = isText(columns[c].kind) ? zqdb::kColumnVarchar : zqdb::kColumnNumber;
    column.size = isText(columns[c].kind) ? kResultTextSize : 22;
    column.nullable = false;
    described.push_back(column);
  }
  // Each row's values move into the procedure's order through one spare
  // row, whose storage passes from row to row; in their own order a row
  // only loses what follows the columns.
  std::vector<zqdb::DbValue> spare;
  for (std::vector<zqdb::DbValue>& row : *rows) {
    if (order.empty()) {
      row.resize(places.size());
      continue;
    }
    spare.resize(places.size());
    for (size_t k = 0; k < places.size(); ++k) spare[k] = std::move(row[places[k]]);
    row.swap(spare);
  }
  call.addResultSet(std::move(described)).rows = std::move(*rows);
  rows->clear();
}

zqdb::DbStatus convertDefinitionRow(const std::vector<DefinitionColumn>& columns, std::vector<zqdb::DbValue>* row) {
  if (row->size() != columns.size()) {
    return zqdb::DbStatus::error(zqdb::kInternal, "a definition row has " + std::to_string(row->size()) +
                                                      " values for " + std::to_string(columns.size()) + " columns");
  }
  zqdb::DbStatus error;
  const size_t count = columns.size();
  for (size_t i = 0; i < count; ++i) {
    if (!convertColumn(columns.data(), i, row->data(), &error)) break;
  }
  return error;
}

zqdb::DbStatus convertDefinitionRow(const std::vector<DefinitionColumn>& columns, const std::vector<zqdb::DbValue>& row,
                                    std::vector<zqdb::DbValue>* out) {
  *out = row;
  return convertDefinitionRow(columns, out);
}

}  // namespace zqschema
