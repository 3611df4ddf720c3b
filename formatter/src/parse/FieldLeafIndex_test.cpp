#include "formatter/src/parse/FieldLeafIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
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
      const LeafIdList* leaves = index.find(ids[i]);
      ASSERT_NE(leaves, nullptr) << ids[i];
      ASSERT_EQ(leaves->size(), 2u) << ids[i];
      EXPECT_EQ((*leaves)[0], static_cast<int>(i)) << ids[i];
      EXPECT_EQ((*leaves)[1], static_cast<int>(i) + 1) << ids[i];
    }
    EXPECT_EQ(index.find(5), nullptr);
    index.clearLists();
    ASSERT_NE(index.find(INT_MIN), nullptr);
    EXPECT_TRUE(index.find(INT_MIN)->empty());
  }
}

// A list of ids reads, searches and shrinks as the vector of the same ids
// would, on both sides of its chunks' edges, and again after it is
// emptied and filled anew.
TEST(LeafIdList, AnswersAsAVectorOfTheSameIdsAcrossItsChunks) {
  LeafIdList list;
  std::vector<int> plain;
  auto expectSame = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(list.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(list[i], plain[i]) << i;
    for (int id = -1; id <= 2 * static_cast<int>(plain.size()) + 2; ++id) {
      const auto expected = static_cast<std::size_t>(std::lower_bound(plain.begin(), plain.end(), id) - plain.begin());
      ASSERT_EQ(list.lowerBound(id), expected) << id;
    }
  };
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 3000; ++i) {
      list.push_back(2 * i + 1);
      plain.push_back(2 * i + 1);
    }
    expectSame("filled");
    for (std::size_t size : {2049u, 2048u, 2047u, 1025u, 1024u, 1023u, 1u}) {
      while (plain.size() > size) {
        list.pop_back();
        plain.pop_back();
      }
      ASSERT_EQ(list.back(), plain.back());
      expectSame("shrunk");
    }
    for (int i = 1; i < 1500; ++i) {
      list.push_back(2 * i + 1);
      plain.push_back(2 * i + 1);
    }
    expectSame("grown again");
    // The last ids filled one chunk past the head: it stays when asked.
    EXPECT_EQ(list.clear(round), static_cast<std::size_t>(round));
    plain.clear();
    EXPECT_TRUE(list.empty());
    expectSame("emptied");
  }
}

}  // namespace
