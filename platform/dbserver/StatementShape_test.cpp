#include "platform/dbserver/StatementShape.h"

#include <gtest/gtest.h>

#include <string>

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
  };
  for (const Case& c : cases) {
    StatementShape shape;
    ASSERT_TRUE(shapeOfStatement(c.text, &shape)) << c.text;
    EXPECT_EQ(shape.text, c.shape);
    EXPECT_EQ(valuesOf(shape), c.values) << c.text;
  }
}

TEST(StatementShapeTest, LeavesTextsWhoseValuesMeanMoreThanAValue) {
  const char* const texts[] = {
      "SELECT N FROM T WHERE N = :n AND S = 'x'",      // the caller's own placeholders
      "SELECT N FROM T WHERE S LIKE '4.0%'",           // a pattern
      "SELECT N FROM T WHERE N IN (1, 2) ORDER BY 1",  // a list and a column position
      "SELECT N FROM T WHERE N = 1.5 OR N = 99999999999999999999",
      "SELECT N FROM T LIMIT 5",
      "SELECT N = 1 FROM DUAL",
      "CREATE TABLE U (N NUMBER(10) DEFAULT 0 CHECK (N = 0))",
      "BEGIN :rc := F(1); END;",
      "SELECT 'unterminated FROM T WHERE N = 1",
  };
  for (const char* text : texts) {
    StatementShape shape;
    EXPECT_FALSE(shapeOfStatement(text, &shape)) << text;
  }
}

}  // namespace
}  // namespace zqdb
