#include "formatter/src/parse/TagPositions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatter/src/base/LiteralKey.h"
#include "formatter/src/parse/TagIndex.h"
#include "formatter/src/parse/TagPositionIndex.h"
#include "formatter/src/parse/TagSearchTestSupport.h"

namespace {

std::vector<const char*> allOf(TagPositions& positions) {
  std::vector<const char*> places;
  for (int i = 0; positions.has(i); ++i) places.push_back(positions[i]);
  return places;
}

// Walks from many positions of one message share one index, asked in any
// order: forwards, backwards, past the stretch searched so far, one place
// at a time and interleaved with each other. Each finds the places the
// plain walk from its position finds, and the index compares no more than
// one search at every byte of the message would.
TEST(TagPositions, FindWhatThePlainWalkFindsFromEveryPositionThroughOneIndex) {
  RandomTagTexts texts(66);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    LiteralKeyList literals;
    texts.nextLiterals(literals);
    const TagIndex tags(literals);
    const std::string message = texts.text(60);
    const char* begin = message.data();
    const char* end = begin + message.size();

    SearchCount searches;
    TagPositionIndex index(tags, end);
    std::vector<TagPositions> walks;
    std::vector<const char*> starts;
    std::vector<int> asked;
    for (int i = 0; i < 8; ++i) {
      starts.push_back(begin + texts.random()() % (message.size() + 1));
      walks.emplace_back(index, starts.back(), &searches);
      asked.push_back(0);
    }
    for (int step = 0; step < 40; ++step) {
      const size_t w = texts.random()() % walks.size();
      walks[w].has(asked[w]++);
    }
    for (size_t w = 0; w < walks.size(); ++w) {
      SCOPED_TRACE(message + " from " + std::to_string(starts[w] - begin));
      EXPECT_EQ(plainTagWalk(literals, starts[w], end), allOf(walks[w]));
    }

    SearchCount everyByte;
    for (const char* p = begin; p < end; ++p) tags.lengthAt(p, end, &everyByte);
    EXPECT_LE(searches.bytes, everyByte.bytes);
  }
}

// The places of the literals "K" and "KK" in "KKK;K" from each position:
// the walk from 1 finds what the walk from 0 skips.
TEST(TagPositions, DependOnWhereTheWalkBegins) {
  LiteralKeyList literals;
  literals.addDistinct("KK", 2);
  literals.addDistinct("K", 1);
  const TagIndex tags(literals);
  const std::string message = "KKK;K";
  const char* begin = message.data();
  TagPositionIndex index(tags, begin + message.size());
  struct Case {
    int from;
    std::vector<long> places;
  };
  const Case cases[] = {{4, {4, 5}}, {1, {1, 4, 5}}, {0, {0, 2, 4, 5}}, {3, {4, 5}}, {5, {5}}};
  for (const Case& c : cases) {
    TagPositions walk(index, begin + c.from, nullptr);
    std::vector<long> offsets;
    for (const char* p : allOf(walk)) offsets.push_back(p - begin);
    EXPECT_EQ(c.places, offsets) << "from " << c.from;
  }
}

// Tags that part at every byte (after each run of up to 126 'x', each of
// 78 characters other than 'x') in a message of 'x': each byte costs
// thousands of comparisons. The search stops once the count passes its
// limit, not at the end of the message, and the walk then has no place.
TEST(TagPositions, StopOnceTheSearchesPassTheirLimit) {
  LiteralKeyList literals;
  for (int run = 0; run < 127; ++run) {
    for (char c = '0'; c <= '~'; ++c) {
      if (c == 'x') continue;
      const std::string tag = std::string(static_cast<size_t>(run), 'x') + c;
      literals.addDistinct(tag.data(), static_cast<int>(tag.size()));
    }
  }
  const TagIndex tags(literals);
  const std::string message(1 << 20, 'x');
  const char* end = message.data() + message.size();
  SearchCount once;
  tags.lengthAt(message.data(), end, &once);

  SearchCount searches;
  searches.limit = 100000;
  TagPositionIndex index(tags, end);
  TagPositions walk(index, message.data(), &searches);
  EXPECT_FALSE(walk.has(0));
  EXPECT_TRUE(searches.spent());
  EXPECT_LE(searches.bytes, searches.limit + once.bytes);
  // Another walk through the spent count finds nothing either.
  TagPositions later(index, message.data() + 10, &searches);
  EXPECT_FALSE(later.has(0));
}

}  // namespace
