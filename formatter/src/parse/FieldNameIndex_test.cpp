/*
 * Checks the name hash against values worked out by hand, then the index in both directions:
 * refused names, entries sharing a chain, and reuse after clearing.
 */
#include "formatter/src/parse/FieldNameIndex.h"

#include <gtest/gtest.h>

#include <string>

TEST(FieldNameHash, FoldsFromTheLastByte) {
  // "AB" starts at its last byte: h = 0x42, then 0x42 * 3 = 0xC6, and 0xC6 XOR 0x41 = 0x87.
  EXPECT_EQ(fieldNameHash("A", 0), 0x41);
  EXPECT_EQ(fieldNameHash("AB", 0), 0x87);
  EXPECT_EQ(fieldNameHash("ABXYZ", 2), 0x87);  // explicit length cuts the text
  EXPECT_EQ(fieldNameHash("", 0), 0);
}

TEST(FieldNameIndex, KeepsTheFirstNameOfAnId) {
  FieldNameIndex index;
  EXPECT_EQ(index.add("AMOUNT", 7), 1);
  EXPECT_EQ(index.add("AMOUNT", 7), 1);
  EXPECT_EQ(index.add("OTHER", 7), 0);
  EXPECT_STREQ(index.nameOf(7), "AMOUNT");
  EXPECT_EQ(index.idOf("AMOUNT"), 7);
  // The refused name must not have entered the name chains either.
  EXPECT_EQ(index.idOf("OTHER"), -1);
  EXPECT_EQ(index.nameOf(8), nullptr);
  EXPECT_EQ(index.idOf(nullptr), -1);
  EXPECT_EQ(index.add(nullptr, 9), 0);
}

TEST(FieldNameIndex, SharedBucketsAreToldApart) {
  // "AB" and "\x87" hash alike; ids 5, 261 and -251 fall in one id bucket.
  FieldNameIndex index;
  ASSERT_EQ(fieldNameHash("\x87", 0), fieldNameHash("AB", 0));
  EXPECT_EQ(index.add("AB", 5), 1);
  EXPECT_EQ(index.add("\x87", 261), 1);
  EXPECT_EQ(index.add("NEG", -251), 1);
  EXPECT_EQ(index.idOf("AB"), 5);
  EXPECT_EQ(index.idOf("\x87"), 261);
  EXPECT_STREQ(index.nameOf(5), "AB");
  EXPECT_STREQ(index.nameOf(261), "\x87");
  EXPECT_STREQ(index.nameOf(-251), "NEG");
}

TEST(FieldNameIndex, ClearForgetsEverything) {
  FieldNameIndex index;
  // 600 ids over 256 buckets put two or three entries in each id chain, so clear() has whole
  // chains to free.
  for (int id = 0; id < 600; ++id) index.add(("F" + std::to_string(id)).c_str(), id);
  EXPECT_EQ(index.idOf("F599"), 599);
  index.clear();
  EXPECT_EQ(index.idOf("F599"), -1);
  EXPECT_EQ(index.nameOf(0), nullptr);
  EXPECT_EQ(index.add("NEW", 599), 1);
}
