// What a stored row becomes before it leaves the server: each value is
// checked and converted for the column it stands in, in place.
#include "schema/routines/DefinitionColumns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zqschema {
namespace {

using zqdb::DbValue;

// A row to convert and its outcome. The expected values are compared only when code is 0, so a
// refused case leaves them empty.
struct ConvertCase {
  const char* what;
  std::vector<DefinitionColumn> columns;
  std::vector<DbValue> stored;
  int code;                       // 0: converted
  std::vector<DbValue> expected;  // when converted
};

TEST(DefinitionColumnsTest, ConvertsOrRefusesEachStoredValue) {
  const DefinitionColumn integer{"N", ColumnKind::Integer};
  const DefinitionColumn id{"ID", ColumnKind::Id};
  const DefinitionColumn text{"NAME", ColumnKind::Text};
  const DefinitionColumn length{"LITRL_LEN", ColumnKind::LiteralLength};
  const DefinitionColumn literal{"LITRL_VAL", ColumnKind::LiteralText};
  const DefinitionColumn hex{"HEX", ColumnKind::HexText};
  // The limits are tried one step past the edge: 2^31 is one above the largest 32-bit integer, and
  // 128 is one above kMaxLiteralBytes. A length of 1 keeps two digits, so "2c2c" goes out as "2c";
  // a length of 0 keeps none, so even "NONE", which is not hexadecimal, is accepted and goes out
  // empty. The last two cases expect kInternal rather than kValueError because there the column
  // list or the row's width is at fault, not a stored value.
  const ConvertCase cases[] = {
      {"values of their own type stay",
       {integer, text, length, literal},
       {DbValue::integer(-7), DbValue::text("ACME"), DbValue::integer(1), DbValue::text("7c")},
       0,
       {DbValue::integer(-7), DbValue::text("ACME"), DbValue::integer(1), DbValue::text("7c")}},
      {"numeric text becomes an integer, an integer a text",
       {integer, text},
       {DbValue::text(" 42 "), DbValue::integer(5)},
       0,
       {DbValue::integer(42), DbValue::text("5")}},
      {"a literal's text is cut to its length",
       {length, literal, length, literal},
       {DbValue::integer(1), DbValue::text("2c2c"), DbValue::integer(0), DbValue::text("NONE")},
       0,
       {DbValue::integer(1), DbValue::text("2c"), DbValue::integer(0), DbValue::text("")}},
      {"an integer beyond 32 bits", {integer}, {DbValue::integer(int64_t{1} << 31)}, zqdb::kValueError, {}},
      {"a negative id", {id}, {DbValue::integer(-1)}, zqdb::kValueError, {}},
      {"text that is no number", {integer}, {DbValue::text("4x")}, zqdb::kValueError, {}},
      {"a literal longer than 127 bytes", {length}, {DbValue::integer(128)}, zqdb::kValueError, {}},
      {"a literal text shorter than its length",
       {length, literal},
       {DbValue::integer(2), DbValue::text("2c")},
       zqdb::kValueError,
       {}},
      {"a literal text that is not hex",
       {length, literal},
       {DbValue::integer(1), DbValue::text("zz")},
       zqdb::kValueError,
       {}},
      {"hex text of an odd length", {hex}, {DbValue::text("abc")}, zqdb::kValueError, {}},
      {"a NULL: the row it names is missing",
       {text, integer},
       {DbValue::text("A"), DbValue()},
       zqdb::kParentMissing,
       {}},
      {"a literal text without its length before it", {literal}, {DbValue::text("7c")}, zqdb::kInternal, {}},
      {"a row of another width", {integer, integer}, {DbValue::integer(1)}, zqdb::kInternal, {}},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Work on a copy: the conversion overwrites the row, and the copying form below needs the
    // stored values again.
    std::vector<DbValue> row = c.stored;
    zqdb::DbStatus status = convertDefinitionRow(c.columns, &row);
    EXPECT_EQ(status.code, c.code) << status.text;
    if (c.code == 0) {
      // A refused row may be left part converted, so its contents are compared only on success.
      EXPECT_EQ(row, c.expected);
    }
    // The copying form answers the same.
    std::vector<DbValue> out;
    // Only the code is compared between the two forms; the values follow when the row converted.
    EXPECT_EQ(convertDefinitionRow(c.columns, c.stored, &out).code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

}  // namespace
}  // namespace zqschema
