#include "formatter/src/parse/TagIndex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formatter/src/base/LiteralKey.h"
#include "formatter/src/parse/TagSearchTestSupport.h"

namespace {

// Literals of a small alphabet, many of them the beginning of another, and
// texts of the same alphabet: at every position the index finds what the
// walk through the list finds.
TEST(TagIndex, FindsTheLiteralThatTryingThemInListOrderFinds) {
  RandomTagTexts texts(56);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    LiteralKeyList literals;
    texts.nextLiterals(literals);
    const TagIndex index(literals);
    const std::string message = texts.text(40);
    const char* end = message.data() + message.size();
    for (const char* p = message.data(); p <= end; ++p) {
      ASSERT_EQ(firstInListOrder(literals, p, end), index.lengthAt(p, end, nullptr)) << message << " at " << p;
    }
  }
}

// Tags that share a long beginning: the bytes compared at a position are
// about the shared length and a binary search among the tags, not the
// number of tags times their length.
TEST(TagIndex, ComparesAboutOneByteForEachByteOfTheMatch) {
  const std::string shared(116, 'x');
  LiteralKeyList literals;
  for (int i = 0; i < 2000; ++i) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%04d", i);
    const std::string tag = shared + suffix;
    literals.addDistinct(tag.data(), static_cast<int>(tag.size()));
  }
  const TagIndex index(literals);
  const std::string message = shared + "1234" + shared;
  const char* end = message.data() + message.size();
  SearchCount searches;
  EXPECT_EQ(120, index.lengthAt(message.data(), end, &searches));
  EXPECT_LE(searches.bytes, 120 + 4 * 2 * 12);
  searches.bytes = 0;
  EXPECT_EQ(0, index.lengthAt(message.data() + 120, end, &searches));
  EXPECT_EQ(116, searches.bytes);  // the shared bytes, then the end
}

}  // namespace
