#include "formatter/src/base/HexText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct HexCase {
  const char* what;
  const char* text;
  int outSize;
  int n;
  std::string expected;  // the bytes of out afterwards (out starts as 0x55s)
};

TEST(HexTextTest, DecodesStoredLengthBoundedByTextAndBuffer) {
  const HexCase cases[] = {
      {"either case", "4A6b", 4, 2, std::string("\x4a\x6b\x55\x55", 4)},
      {"zero length writes one 0 byte", "4A6b", 4, 0, std::string("\x00\x55\x55\x55", 4)},
      {"negative length writes nothing", "4A6b", 4, -1, std::string("\x55\x55\x55\x55", 4)},
      {"length beyond the buffer", "0102030405", 2, 5, std::string("\x01\x02", 2)},
      {"length beyond the text", "0102", 4, 100, std::string("\x01\x02\x55\x55", 4)},
      {"odd digit at the end", "01020", 4, 3, std::string("\x01\x02\x55\x55", 4)},
      {"stops at a non-digit", "01zz03", 4, 3, std::string("\x01\x55\x55\x55", 4)},
  };
  for (const HexCase& c : cases) {
    char out[8];
    std::memset(out, 0x55, sizeof out);
    hexToBytes(c.text, static_cast<int>(std::strlen(c.text)), out, c.outSize, c.n);
    EXPECT_EQ(std::string(out, c.expected.size()), c.expected) << c.what;
    // Nothing is written past the buffer given.
    for (int i = c.outSize; i < static_cast<int>(sizeof out); ++i) EXPECT_EQ(out[i], 0x55) << c.what;
  }
}

TEST(HexTextTest, TextLengthLimitsReadingOfAnUnterminatedRow) {
  // Two rows side by side: the first must not borrow digits from the second.
  const char rows[] = {'4', '1', '4', '2', '4', '3'};
  char out[3] = {};
  hexToBytes(rows, 2, out, sizeof out, 3);
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(out[1], 0);
}

}  // namespace
