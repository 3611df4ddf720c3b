#include "formatter/src/loader/OraRowBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "formatter/src/loader/NameValueRowArray.h"

namespace {

TEST(OraRowBufferTest, SizesAndViews) {
  OraRowBuffer empty(0, 32);
  EXPECT_EQ(empty.base(), nullptr);
  EXPECT_EQ(empty.size(), 0);

  OraRowBuffer shorts(3, 2);
  EXPECT_EQ(shorts.size(), 6);
  EXPECT_EQ(shorts.rows(), 3);
  ASSERT_NE(shorts.base(), nullptr);
  EXPECT_EQ(shorts.base()[5], 0);  // zero-filled

  OraRowBuffer ints(3, 4);
  std::memset(ints.base(), 7, ints.size());
  {
    OraRowBuffer view = ints.row(2);
    EXPECT_EQ(view.base(), ints.base() + 8);
    EXPECT_EQ(view.isView(), 1);
  }
  // Dropping the view left the rows alone.
  EXPECT_EQ(ints.base()[11], 7);

  // A huge count does not wrap into a small buffer.
  OraRowBuffer huge(0x40000000, 254);
  EXPECT_EQ(huge.base(), nullptr);
  EXPECT_EQ(huge.size(), 0);
}

// The rows of a wide list are kept for the next load: a buffer of the same
// size takes the block back, zero-filled again.
TEST(OraRowBufferTest, ABlockGivenBackIsTakenAgainZeroFilled) {
  const char* first = nullptr;
  {
    OraRowBuffer literals(50, OraRowBuffer::kLiteralWidth);
    ASSERT_NE(literals.base(), nullptr);
    std::memset(literals.base(), 7, literals.size());
    first = literals.base();
  }
  OraRowBuffer again(50, OraRowBuffer::kLiteralWidth);
  EXPECT_EQ(again.base(), first);
  EXPECT_EQ(again.size(), 50 * OraRowBuffer::kLiteralWidth);
  for (int i = 0; i < again.size(); ++i) ASSERT_EQ(again.base()[i], 0) << i;
}

TEST(NameValueRowArrayTest, GrowsByAskedIndexAndKeepsRows) {
  NameValueRowArray rows;
  EXPECT_EQ(rows.rowCount(), 0);
  std::strcpy(rows.at(0)->name, "first");
  EXPECT_EQ(rows.capacity(), 8);
  std::strcpy(rows.at(3)->value, "fourth");
  EXPECT_EQ(rows.highest(), 3);
  NameValueRow* grown = rows.at(8);  // beyond the capacity: 16 rows
  EXPECT_EQ(rows.capacity(), 16);
  EXPECT_EQ(grown->name[0], 0);
  EXPECT_STREQ(rows.at(0)->name, "first");
  EXPECT_STREQ(rows.at(3)->value, "fourth");
  EXPECT_EQ(rows.rowCount(), 9);
  EXPECT_TRUE(rows.isSpare(rows.at(-1)));
  EXPECT_EQ(rows.rowCount(), 9);
}

}  // namespace
