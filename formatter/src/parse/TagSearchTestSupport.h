// Test helper: the plain search for tags that the tag index and the tag
// position index are held against, and random literals of a small alphabet
// that often begin one another.
#ifndef ZQ_FORMATTER_SRC_PARSE_TAGSEARCHTESTSUPPORT_H_
#define ZQ_FORMATTER_SRC_PARSE_TAGSEARCHTESTSUPPORT_H_

#include <random>
#include <string>
#include <vector>

#include "formatter/src/base/LiteralKey.h"

// The literal that stands at p as trying them one after another in list
// order finds it: the first that stands there in full.
inline int firstInListOrder(const LiteralKeyList& literals, const char* p, const char* end) {
  for (int i = 0; i < literals.count(); ++i) {
    const LiteralKey* key = literals.at(i);
    if (key->length() > 0 && key->length() <= end - p && key->matchesPrefix(p)) return key->length();
  }
  return 0;
}

// The places from `from` where a literal stands, the walk going on after
// each, then the end: each place found by trying every literal there.
inline std::vector<const char*> plainTagWalk(const LiteralKeyList& literals, const char* from, const char* end) {
  std::vector<const char*> places;
  for (const char* p = from; p < end;) {
    const int length = firstInListOrder(literals, p, end);
    if (length == 0) {
      ++p;
      continue;
    }
    places.push_back(p);
    p += length;
  }
  places.push_back(end);
  return places;
}

// Texts of the first two to four letters, and up to 12 literals of one to
// five of them: many a literal begins another, and a text holds many.
class RandomTagTexts {
 public:
  explicit RandomTagTexts(unsigned seed) : random_(seed) {}

  // A new alphabet and literals for it.
  void nextLiterals(LiteralKeyList& literals) {
    alphabet_ = 2 + static_cast<int>(random_() % 3);
    const int count = 1 + static_cast<int>(random_() % 12);
    for (int i = 0; i < count; ++i) {
      const std::string literal = text(1 + static_cast<int>(random_() % 5));
      literals.addDistinct(literal.data(), static_cast<int>(literal.size()));
    }
  }
  std::string text(int length) {
    std::string bytes;
    for (int i = 0; i < length; ++i) bytes += static_cast<char>('a' + random_() % alphabet_);
    return bytes;
  }
  std::mt19937& random() { return random_; }

 private:
  std::mt19937 random_;
  int alphabet_ = 2;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_TAGSEARCHTESTSUPPORT_H_
