#include "formatter/src/parse/FieldLeafIndex.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Ids that crowd one part of the table (multiples of a large power of
// two, negative and extreme ids, neighbours), far more than the first
// table holds, each keep their own list; clearing empties the lists and
// keeps the ids known.
TEST(FieldLeafIndex, EveryIdKeepsItsOwnList) {
  std::vector<int> ids = {0, -1, INT_MIN, INT_MAX, 1, 2, 3};
  for (int i = 1; i <= 300; ++i) ids.push_back(i << 20);
  for (int i = 1; i <= 300; ++i) ids.push_back(100000 + i);
  FieldLeafIndex index;
  EXPECT_EQ(index.find(5), nullptr);
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < ids.size(); ++i) {
      index.listOf(ids[i]).push_back(static_cast<int>(i));
      index.listOf(ids[i]).push_back(static_cast<int>(i) + 1);
    }
    for (size_t i = 0; i < ids.size(); ++i) {
      const std::vector<int>* leaves = index.find(ids[i]);
      ASSERT_NE(leaves, nullptr) << ids[i];
      EXPECT_EQ(*leaves, (std::vector<int>{static_cast<int>(i), static_cast<int>(i) + 1})) << ids[i];
    }
    EXPECT_EQ(index.find(5), nullptr);
    index.clearLists();
    ASSERT_NE(index.find(INT_MIN), nullptr);
    EXPECT_TRUE(index.find(INT_MIN)->empty());
  }
}

}  // namespace
