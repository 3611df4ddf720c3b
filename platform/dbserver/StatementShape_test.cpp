#include "platform/dbserver/StatementShape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zqdb {
namespace {

// The values taken out, each as its type's initial and its text: "i5",
// "tit's".
std::string valuesOf(const StatementShape& shape) {
  std::string values;
  for (const DbValue& value : shape.values) {
    if (!values.empty()) values += ' ';
    values += (value.type() == DbType::Integer ? "i" : "t") + value.toText();
  }
  return values;
}

TEST(StatementShapeTest, TakesOutTheValuesOfComparisonsAndValuesLists) {
  struct Case {
    const char* text;
    const char* shape;
    const char* values;
  } cases[] = {
      {"SELECT A FROM T WHERE N = 5 AND S = 'it''s'", "SELECT A FROM T WHERE N = ? AND S = ?", "i5 tit's"},
      {"select a from t where n<>7 and m >= 0012", "select a from t where n<>? and m >= ?", "i7 i12"},
      {"UPDATE T SET N=N + 1, S = '' WHERE K = 3 ", "UPDATE T SET N=N + 1, S = ? WHERE K = ? ", "t i3"},
      {"INSERT INTO T (A, B, C)VALUES (1,  'x',3) ", "INSERT INTO T (A, B, C)VALUES (?,  ?,?) ", "i1 tx i3"},
      {"DELETE FROM T WHERE K IN (SELECT K FROM U WHERE J = 9)",
       "DELETE FROM T WHERE K IN (SELECT K FROM U WHERE J = ?)", "i9"},
      // Describe names a result column by its text: values there stay.
      {"SELECT N = 5, (SELECT M FROM U WHERE J = 9) FROM T WHERE K = 3",
       "SELECT N = 5, (SELECT M FROM U WHERE J = 9) FROM T WHERE K = ?", "i3"},
      {"UPDATE T SET N = 2 WHERE K = 3 RETURNING N = 2", "UPDATE T SET N = ? WHERE K = ? RETURNING N = 2", "i2 i3"},
      // Only whole values of the list itself: a function's arguments, and
      // what follows a sign or a decimal point, stay.
      {"INSERT INTO T VALUES (2, to_date('19990115', 'yyyymmdd'), -4, 1.5)",
       "INSERT INTO T VALUES (?, to_date('19990115', 'yyyymmdd'), -4, 1.5)", "i2"},
      // Every SELECT names its result columns by their text: one in FROM
      // seen through *, a compound arm, one after IS DISTINCT FROM.
      {"SELECT * FROM (SELECT N = 1, S FROM T WHERE N = 1)", "SELECT * FROM (SELECT N = 1, S FROM T WHERE N = ?)",
       "i1"},
      {"SELECT N IS DISTINCT FROM 1, S = 'one' FROM T WHERE N = 2",
       "SELECT N IS DISTINCT FROM 1, S = 'one' FROM T WHERE N = ?", "i2"},
      {"SELECT N FROM T WHERE N = 1 UNION SELECT N = 2 FROM T WHERE S = 'a'",
       "SELECT N FROM T WHERE N = ? UNION SELECT N = 2 FROM T WHERE S = ?", "i1 ta"},
      // The engine's own operators that end in a comparison's character.
      {"SELECT N FROM T WHERE V ->> 'a' = 'b' AND N << 2 > 3", "SELECT N FROM T WHERE V ->> 'a' = ? AND N << 2 > ?",
       "tb i3"},
      // Names quoted every way with a quote inside, a blob, numbers of the
      // engine's reading before a comparison.
      {"SELECT \"a'b\" FROM T WHERE \"c\"\"d\" = 'x' AND X'0A' = 1.5e3 AND N = .5 AND M = 7",
       "SELECT \"a'b\" FROM T WHERE \"c\"\"d\" = ? AND X'0A' = 1.5e3 AND N = .5 AND M = ?", "tx i7"},
      {"DELETE FROM T WHERE [a'] = 1 OR `b'``=` = 2 OR N = '[x]'",
       "DELETE FROM T WHERE [a'] = ? OR `b'``=` = ? OR N = ?", "i1 i2 t[x]"},
  };
  for (const Case& c : cases) {
    StatementShape shape;
    ASSERT_TRUE(shapeOfStatement(c.text, &shape)) << c.text;
    EXPECT_EQ(shape.text, c.shape);
    EXPECT_EQ(valuesOf(shape), c.values) << c.text;
  }
}

TEST(StatementShapeTest, LeavesTextsWhoseValuesMeanMoreThanAValue) {
  static constexpr char kZeroInString[] = "SELECT N FROM T WHERE S = 'a\0b'";
  const std::string_view texts[] = {
      "SELECT N FROM T WHERE N = :n AND S = 'x'",      // the caller's own placeholders
      "SELECT N FROM T WHERE S LIKE '4.0%'",           // a pattern
      "SELECT N FROM T WHERE N IN (1, 2) ORDER BY 1",  // a list and a column position
      "SELECT N FROM T WHERE N = 1.5 OR N = 99999999999999999999",
      "SELECT N FROM T LIMIT 5",
      "SELECT N = 1 FROM DUAL",
      "CREATE TABLE U (N NUMBER(10) DEFAULT 0 CHECK (N = 0))",
      "BEGIN :rc := F(1); END;",
      "SELECT 'unterminated FROM T WHERE N = 1",
      // The engine's own parameter markers, in every form.
      "DELETE FROM T WHERE S = ? OR N = 7",
      "INSERT INTO T (N, S) VALUES (?2, 'nine')",
      "UPDATE T SET V = @v WHERE N = 1",
      "UPDATE T SET V = $v WHERE N = 1",
      "UPDATE T SET V = #v WHERE N = 1",
      "UPDATE T SET V = 1 WHERE N#B = 1",
      // Numbers the engine reads otherwise than the tokenizer cuts them.
      "INSERT INTO R (K, X) SELECT 100, N = 0x10 FROM T WHERE N = 16",
      "UPDATE T SET V = 9WHERE N = 1",
      "DELETE FROM T WHERE N = 3OR N = 5",
      "SELECT N FROM T WHERE N = 1e AND S = 'x'",
      "SELECT N FROM T WHERE N = 1..2 AND S = 'x'",
      "SELECT N FROM T WHERE S = 'x'5",
      // A quote of a name left open, a name of bytes the tokenizer does
      // not take as letters.
      "SELECT N FROM T WHERE N = 1 AND [x = 2",
      "SELECT N FROM T WHERE N = 1 AND `x = 2",
      "SELECT N FROM T WHERE N = 1 AND \xc3\xa9 = 2",
      // Texts the engine reads otherwise: a zero byte, a vertical tab.
      std::string_view(kZeroInString, sizeof kZeroInString - 1),
      "SELECT N FROM T WHERE N = 1\v",
  };
  for (std::string_view text : texts) {
    StatementShape shape;
    EXPECT_FALSE(shapeOfStatement(text, &shape)) << text;
  }
}

}  // namespace
}  // namespace zqdb
