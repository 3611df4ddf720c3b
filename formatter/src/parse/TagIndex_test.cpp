#include "formatter/src/parse/TagIndex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "formatter/src/base/LiteralKey.h"

namespace {

// The literal that stands at p as trying them one after another in list
// order finds it: the first that stands there in full.
int firstInListOrder(const LiteralKeyList& literals, const char* p, const char* end) {
  for (int i = 0; i < literals.count(); ++i) {
    const LiteralKey* key = literals.at(i);
    if (key->length() > 0 && key->length() <= end - p && key->matchesPrefix(p)) return key->length();
  }
  return 0;
}

// Literals of a small alphabet, many of them the beginning of another, and
// texts of the same alphabet: at every position the index finds what the
// walk through the list finds.
TEST(TagIndex, FindsTheLiteralThatTryingThemInListOrderFinds) {
  std::mt19937 random(56);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int alphabet = 2 + static_cast<int>(random() % 3);
    auto text = [&](int length) {
      std::string bytes;
      for (int i = 0; i < length; ++i) bytes += static_cast<char>('a' + random() % alphabet);
      return bytes;
    };
    LiteralKeyList literals;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      const std::string literal = text(1 + static_cast<int>(random() % 5));
      literals.addDistinct(literal.data(), static_cast<int>(literal.size()));
    }
    const TagIndex index(literals);
    const std::string message = text(40);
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
