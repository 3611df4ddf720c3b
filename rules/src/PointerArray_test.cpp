// The pointer array's capacity as callers see it while its slot block is
// made late and grows ahead of it: ids placed one after another, a jump far
// ahead, appends.
#include "rules/include/PointerArray.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PointerArrayTest, AnIdBeyondTheCapacityGrowsItToExactlyTheIdPlusTwo) {
  // Ids 1 to 300 in order, every seventh left out.
  PointerArray<std::string> array;
  for (long id = 1; id <= 300; ++id) {
    if (id % 7 == 0) continue;
    const long before = array.capacity();
    ASSERT_EQ(1, array.place(id, new std::string(std::to_string(id))));
    ASSERT_EQ(id + 1 > before ? id + 2 : before, array.capacity());
  }
  ASSERT_EQ(301, array.capacity());  // 299 made 301 slots; 300 fitted
  EXPECT_EQ(300 - 300 / 7, array.count());
  for (long id = 0; id < array.capacity(); ++id) {
    std::string* element = array.at(id);
    if (id == 0 || id % 7 == 0) {
      EXPECT_EQ(nullptr, element) << id;
    } else {
      ASSERT_NE(nullptr, element) << id;
      EXPECT_EQ(std::to_string(id), *element);
    }
  }

  // A lower id fits and leaves the capacity; a far one makes exactly id + 2
  // with every slot between empty.
  ASSERT_EQ(1, array.place(7, new std::string("seven")));
  EXPECT_EQ(301, array.capacity());
  ASSERT_EQ(1, array.place(5000, new std::string("far")));
  EXPECT_EQ(5002, array.capacity());
  for (long id = 301; id < 5000; ++id) ASSERT_EQ(nullptr, array.at(id)) << id;
  EXPECT_EQ("far", *array.at(5000));
  EXPECT_EQ("seven", *array.at(7));
  EXPECT_EQ("300", *array.at(300));

  // Emptied, the array keeps its capacity and its slots read as empty.
  array.clear();
  EXPECT_EQ(5002, array.capacity());
  EXPECT_EQ(nullptr, array.at(5000));
  EXPECT_EQ(10, array.reserveMore(10));
  EXPECT_EQ(5013, array.capacity());
  EXPECT_EQ(nullptr, array.at(5012));

  // Room made before the first element holds an id within it.
  PointerArray<std::string> reserved;
  EXPECT_EQ(10, reserved.reserveMore(10));
  EXPECT_EQ(12, reserved.capacity());
  EXPECT_EQ(nullptr, reserved.at(11));
  ASSERT_EQ(1, reserved.place(11, new std::string("eleven")));
  EXPECT_EQ(12, reserved.capacity());
  EXPECT_EQ("eleven", *reserved.at(11));
}

TEST(PointerArrayTest, AppendingDoublesTheCapacityPlusOne) {
  PointerArray<std::string> array;
  // A new array has one empty slot, whether it was ever filled or not.
  EXPECT_EQ(1, array.capacity());
  EXPECT_EQ(nullptr, array.at(0));
  array.clear();
  EXPECT_EQ(1, array.capacity());
  long expected[] = {1, 3, 3, 7, 7, 7, 7, 15};
  for (long i = 0; i < 8; ++i) {
    ASSERT_EQ(1, array.append(new std::string(std::to_string(i))));
    EXPECT_EQ(expected[i], array.capacity());
  }
  for (long i = 0; i < 8; ++i) EXPECT_EQ(std::to_string(i), *array.at(i));
  EXPECT_EQ(nullptr, array.at(8));
}

}  // namespace
