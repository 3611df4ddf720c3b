#include "sqlobj/SQLvalue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLobj.h"
#include "sqlobj/SQLresult.h"

namespace {

TEST(SQLvalueTest, SetKeepsACopyEndingInNulOrAZeroedNullBuffer) {
  struct Case {
    const char* data;
    int length;
    int wantResult;
    int wantNull;
    int wantLength;
  };
  const Case cases[] = {
      {"abc", 3, 0, 0, 3},
      {"abc", 0, 0, 1, 0},    // length 0: empty and null
      {nullptr, 4, 0, 1, 4},  // null data: zeros, null
      {"abc", -1, -1, 1, 0},  // refused: the new value stays as it was
  };
  for (const Case& c : cases) {
    SQLvalue value;
    SCOPED_TRACE(c.length);
    EXPECT_EQ(value.set(kSQLvalueText, c.data, c.length), c.wantResult);
    EXPECT_EQ(value.type(), kSQLvalueText);  // the type is stored first, always
    EXPECT_EQ(value.isNull(), c.wantNull);
    EXPECT_EQ(value.length(), c.wantLength);
    if (c.wantResult != 0) continue;
    ASSERT_NE(value.data(), nullptr);
    EXPECT_EQ(value.data()[c.wantLength], '\0');
    std::string stored(value.data(), static_cast<size_t>(c.wantLength));
    EXPECT_EQ(stored, c.wantNull ? std::string(static_cast<size_t>(c.wantLength), '\0') : "abc");
  }
}

TEST(SQLvalueTest, GetIntAnswersOnlyForIntegers) {
  SQLvalue integer;
  int32_t seven = 7;
  integer.set(kSQLvalueInteger, &seven, sizeof seven);
  int out = -1;
  EXPECT_EQ(integer.getInt(out), 1);
  EXPECT_EQ(out, 7);

  SQLvalue nullInteger;
  nullInteger.set(kSQLvalueInteger, nullptr, 0);
  EXPECT_EQ(nullInteger.getInt(out), 1);
  EXPECT_EQ(out, 0);

  SQLvalue text;
  text.set(kSQLvalueText, "7", 2);
  out = -1;
  EXPECT_EQ(text.getInt(out), 0);
  EXPECT_EQ(out, -1);

  SQLvalue shortInteger;  // an integer of another width is never read
  shortInteger.set(kSQLvalueInteger, "x", 1);
  EXPECT_EQ(shortInteger.getInt(out), 0);
}

TEST(SQLvalueTest, GetStringCopiesUpToSizeWithoutTerminatorAndZeroFillsNulls) {
  SQLvalue text;
  text.set(kSQLvalueText, "abcd", 5);  // the text and its terminator
  struct Case {
    int size;
    std::string want;
  };
  const Case cases[] = {{4, "abcd#####"},
                        {2, "ab#######"},
                        {9, std::string("abcd\0####", 9)},
                        {-1, std::string("abcd\0####", 9)},
                        {0, "#########"}};
  for (const Case& c : cases) {
    char buffer[9];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(text.getString(buffer, c.size), 1);
    EXPECT_EQ(std::string(buffer, sizeof buffer), c.want) << c.size;
  }

  SQLvalue null;
  null.set(kSQLvalueText, nullptr, 1);
  char buffer[6];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(null.getString(buffer, 4), 1);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("\0\0\0\0##", 6));
  EXPECT_EQ(null.getString(nullptr, 4), 0);
}

TEST(SQLvalueTest, GetShortAndGetTextAnswerOnlyForTheirTypes) {
  SQLvalue integer;
  int32_t wide = 0x12345;
  integer.set(kSQLvalueInteger, &wide, sizeof wide);
  short out = -1;
  EXPECT_EQ(integer.getShort(out), 1);
  EXPECT_EQ(out, 0x2345);  // the first 16 bits
  SQLvalue nullInteger;
  nullInteger.set(kSQLvalueInteger, nullptr, 0);
  EXPECT_EQ(nullInteger.getShort(out), 1);
  EXPECT_EQ(out, 0);

  SQLvalue text;
  text.set(kSQLvalueText, "abcde", 6);
  out = -1;
  EXPECT_EQ(text.getShort(out), 0);
  EXPECT_EQ(out, -1);

  struct Case {
    int size;
    std::string want;
  };
  const Case cases[] = {
      {3, std::string("abc\0####", 8)}, {-1, std::string("abcde\0\0#", 8)}, {0, std::string("\0#######", 8)}};
  for (const Case& c : cases) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(text.getText(buffer, c.size), 1);
    EXPECT_EQ(std::string(buffer, sizeof buffer), c.want) << c.size;
  }
  unsigned char bytes[4];
  EXPECT_EQ(text.getText(bytes, 2), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(bytes), "ab");

  SQLvalue nullText;
  nullText.set(kSQLvalueText, nullptr, 1);
  char buffer[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(nullText.getText(buffer, 3), 1);
  EXPECT_EQ(std::string(buffer, 4), std::string("\0\0\0#", 4));
  EXPECT_EQ(integer.getText(buffer, 3), 0);
}

TEST(SQLresultTest, RowsAndColumnsOutsideTheResultAreNull) {
  SQLresult result;
  result.addColumn(nullptr, kSQLvalueText, 1, 10);
  result.addRow();
  result.addRow();
  EXPECT_EQ(result.column(0)->name(), "");
  EXPECT_EQ(result.row(1)->count(), 1);
  EXPECT_EQ(result.row(1)->value(1), nullptr);
  EXPECT_EQ(result.row(2), nullptr);
  EXPECT_EQ(result.row(-1), nullptr);
  EXPECT_EQ(result.column(1), nullptr);
}

TEST(SQLobjTest, WithoutImplementationGivesZeroAndTheSpareRow) {
  SQLobj statement(kDbmsSybase);
  EXPECT_EQ(statement.impl(), nullptr);
  EXPECT_EQ(statement.execute(nullptr, "SELECT 1 FROM DUAL"), 0);
  EXPECT_EQ(statement.executeChecked(nullptr, "SELECT 1 FROM DUAL"), 0);
  ::testing::internal::CaptureStderr();
  SQLrow* row = statement.GetRow(5);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "FATAL: called SQLobj::GetRow(int) with null pObj.\n");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->count(), 0);
}

}  // namespace
