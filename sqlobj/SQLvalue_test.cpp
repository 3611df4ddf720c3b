/*
 * Tests values, results and the statement handle without a database session. Values are set and
 * read back directly, rows pass through results and a shared store, and a statement is made for a
 * DBMS type without implementation. Buffers are filled with '#' before most copies, so a
 * comparison shows both the bytes written and the bytes left alone.
 */
#include "sqlobj/SQLvalue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLobj.h"
#include "sqlobj/SQLresult.h"

namespace {

// The first case takes the inline path of set(); the other three go through setAny(), which
// handles null data and lengths of 0 or less.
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
    // After a refused set the new value has no data, so data() is null and the checks below would
    // read through it.
    if (c.wantResult != 0) continue;
    ASSERT_NE(value.data(), nullptr);
    EXPECT_EQ(value.data()[c.wantLength], '\0');
    std::string stored(value.data(), static_cast<size_t>(c.wantLength));
    // A null value must read as zeros over its whole length: four for the third case, none for the
    // second.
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
  // Length 0 stores no bytes but still records the integer type, so getInt() succeeds and gives 0.
  nullInteger.set(kSQLvalueInteger, nullptr, 0);
  EXPECT_EQ(nullInteger.getInt(out), 1);
  EXPECT_EQ(out, 0);

  SQLvalue text;
  text.set(kSQLvalueText, "7", 2);
  // Reset to -1 to show that a refused read leaves the output alone.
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
  // Five bytes are stored, the NUL included. Size 4 stops before the NUL; sizes 9 and -1 both copy
  // all five, so the NUL there is data and not an added terminator. The explicit length of 9 keeps
  // std::string from ending at that NUL.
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
  // The stored length is 1, yet four bytes are zeroed below: for a null value the fill follows the
  // size passed, not the length.
  null.set(kSQLvalueText, nullptr, 1);
  char buffer[6];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(null.getString(buffer, 4), 1);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("\0\0\0\0##", 6));
  EXPECT_EQ(null.getString(nullptr, 4), 0);
}

TEST(SQLvalueTest, GetShortAndGetTextAnswerOnlyForTheirTypes) {
  SQLvalue integer;
  // The low half of 0x12345 is 0x2345, which is what the first two stored bytes hold on a
  // little-endian machine.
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
  // Size 3 copies "abc" and puts a NUL at index 3. Size -1 copies all six stored bytes, the last a
  // NUL, and adds another at index 6, leaving only index 7. Size 0 copies nothing but still writes
  // the NUL.
  const Case cases[] = {
      {3, std::string("abc\0####", 8)}, {-1, std::string("abcde\0\0#", 8)}, {0, std::string("\0#######", 8)}};
  for (const Case& c : cases) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(text.getText(buffer, c.size), 1);
    EXPECT_EQ(std::string(buffer, sizeof buffer), c.want) << c.size;
  }
  unsigned char bytes[4];
  // Two bytes and the added NUL take three of the four; the string comparison below relies on that
  // NUL.
  EXPECT_EQ(text.getText(bytes, 2), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(bytes), "ab");

  SQLvalue nullText;
  nullText.set(kSQLvalueText, nullptr, 1);
  char buffer[4] = {'#', '#', '#', '#'};
  // A null text zeroes exactly the three bytes asked for and adds no terminator, so the fourth
  // stays '#'.
  EXPECT_EQ(nullText.getText(buffer, 3), 1);
  EXPECT_EQ(std::string(buffer, 4), std::string("\0\0\0#", 4));
  EXPECT_EQ(integer.getText(buffer, 3), 0);
}

TEST(SQLresultTest, RowsAndColumnsOutsideTheResultAreNull) {
  SQLresult result;
  // Added before the rows, so that each row gets one value; the null name must read back as empty
  // text.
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

// A value keeps its storage from one set to the next: each set must still
// read back as exactly what it stored, whether it fits in the value or not.
TEST(SQLvalueTest, ReusedValueHoldsEachNewValueWhateverTheLastOneWas) {
  // Too long for the inline buffer, while "ab" fits. In the order long, short, long, short, the
  // second long text goes into the heap buffer kept from the first.
  const std::string longText(300, 'x');
  const std::string shortText = "ab";
  SQLvalue value;
  for (const std::string* text : {&longText, &shortText, &longText, &shortText}) {
    SCOPED_TRACE(text->size());
    ASSERT_EQ(value.set(kSQLvalueText, text->c_str(), static_cast<int>(text->size()) + 1), 0);
    EXPECT_EQ(value.isNull(), 0);
    EXPECT_EQ(std::string(value.data()), *text);
    // Null data over the text just stored: without the zeroing, the old characters would still be
    // readable.
    value.set(kSQLvalueText, nullptr, static_cast<int>(text->size()));
    EXPECT_EQ(value.isNull(), 1);
    EXPECT_EQ(std::string(value.data(), static_cast<size_t>(value.length())), std::string(text->size(), '\0'));
  }
  // The heap buffer is small enough to be kept here, yet data() must be null because it depends on
  // hasData_ and not on the buffer.
  value.clear();
  EXPECT_EQ(value.data(), nullptr);
  EXPECT_EQ(value.isNull(), 1);
  EXPECT_EQ(value.type(), kSQLvalueOther);
}

// Rows of a cleared result, or of a result gone to the store, come back as
// new rows: null values, as many as the new result has columns.
TEST(SQLresultTest, ReusedRowsAreNewRowsOfTheNewColumnCount) {
  auto store = std::make_shared<SQLrowStore>();
  // With its NUL this takes 101 bytes, so each value set below owns a heap buffer when its row is
  // reused.
  const std::string longText(100, 'y');
  {
    SQLresult first;
    first.useStore(store);
    for (int c = 0; c < 3; ++c) first.addColumn("C", kSQLvalueText, 1, 101);
    for (int r = 0; r < 2; ++r) {
      SQLrow* row = first.addRow();
      for (int c = 0; c < 3; ++c) row->value(c)->set(kSQLvalueText, longText.c_str(), 101);
    }
    // Both row objects stay in the result. The next addRow() takes the first again, which has room
    // for three values but must now show only one.
    first.clear();
    first.addColumn("ONLY", kSQLvalueInteger, 8, 4);
    SQLrow* again = first.addRow();
    EXPECT_EQ(first.rowCount(), 1);
    EXPECT_EQ(first.columnCount(), 1);
    EXPECT_EQ(first.column(0)->name(), "ONLY");
    ASSERT_EQ(again->count(), 1);
    EXPECT_EQ(again->owner(), &first);
    EXPECT_EQ(again->value(0)->isNull(), 1);
    EXPECT_EQ(again->value(0)->data(), nullptr);
    EXPECT_EQ(again->value(1), nullptr);
  }
  SQLresult second;
  second.useStore(store);
  for (int c = 0; c < 5; ++c) second.addColumn("D", kSQLvalueText, 1, 10);
  // The store holds the two rows that the first result gave up when its scope ended, so the third
  // is newly made. Five columns exceed the room for three in the stored rows, which makes reset()
  // allocate new values for them.
  for (int r = 0; r < 3; ++r) {
    SQLrow* row = second.addRow();
    ASSERT_EQ(row->count(), 5);
    EXPECT_EQ(row->owner(), &second);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(row->value(c)->data(), nullptr) << r << " " << c;
  }
}

// The null session is never used, as the handle returns 0 before forwarding anything. GetRow()
// ignores the index and gives the spare row, which was made with no values, so a caller gets a row
// even here but finds null for any value in it.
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
