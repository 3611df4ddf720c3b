/*
 * Checks how the array grows, which elements survive a growth, and what happens to negative
 * indexes and to requests that would shrink it.
 */
#include "tools/templates/ZQctypArray.h"

#include <gtest/gtest.h>

namespace {

struct Row {
  int id;
  char name[9];
};

TEST(ZQctypArrayTest, SetSizeOnANewArrayGivesEightZeroedSlots) {
  ZQctypArray<int*> array;
  EXPECT_EQ(array.slots(), 0);
  EXPECT_EQ(array.highIndex(), -1);
  EXPECT_EQ(array.setSize(0), 1);
  EXPECT_EQ(array.slots(), 8);
  EXPECT_EQ(array.highIndex(), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(array[i], nullptr);
  EXPECT_EQ(array.slots(), 8);  // access inside the slots does not grow
}

TEST(ZQctypArrayTest, AccessGrowsAndKeepsElements) {
  ZQctypArray<Row> rows;
  rows[0] = Row{7, "first"};
  EXPECT_EQ(rows.slots(), 8);
  // Index 20 is past the 8 slots, so the array grows to 20 + 8 = 28 and row 0 is copied across.
  rows[20].id = 20;
  EXPECT_EQ(rows.slots(), 28);
  EXPECT_EQ(rows.highIndex(), 20);
  EXPECT_EQ(rows[0].id, 7);
  EXPECT_STREQ(rows[0].name, "first");
  for (int i = 1; i < 28; ++i) {
    if (i != 20) {
      EXPECT_EQ(rows[i].id, 0) << i;
    }
  }
  // A negative index never reaches the elements.
  rows[-1].id = 99;
  EXPECT_EQ(rows[0].id, 7);
  EXPECT_EQ(rows.slots(), 28);
}

TEST(ZQctypArrayDeathTest, SetSizeBelowTheSlotCountStops) {
  ZQctypArray<int> array;
  // Leaves 10 + 8 = 18 slots, so asking for 17 would shrink the array; with assertions compiled
  // out that request returns 0.
  array.setSize(10);
#ifndef NDEBUG
  EXPECT_DEATH(array.setSize(17), "newend >= iCnt");
#else
  EXPECT_EQ(array.setSize(17), 0);
  EXPECT_EQ(array.slots(), 18);
#endif
}

}  // namespace
