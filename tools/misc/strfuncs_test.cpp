/*
 * Checks the buffer and comparison functions with tables of cases, one loop per table. The editing
 * tests copy each text into a local buffer, because the functions write in place and a string
 * literal must not be modified. Null arguments are tried alongside ordinary texts.
 */
#include "tools/misc/strfuncs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(StrTrimRight, CutsTrailingWhiteSpaceWithinLength) {
  // "ab  " with length 2 stays whole: the last character looked at is 'b', and the blanks beyond
  // the length are not examined.
  const struct {
    const char* text;
    int length;
    const char* left;
    int result;
  } cases[] = {
      {"ab  ", 4, "ab", 2},       {"   ", 3, "", 0},  {"ab  ", 2, "ab  ", 2},
      {"a\t\r\n\v\f", 6, "a", 1}, {"ab", 0, "ab", 0}, {" a b ", 5, " a b", 4},
  };
  for (const auto& c : cases) {
    char buffer[16];
    std::strcpy(buffer, c.text);
    EXPECT_EQ(c.result, strTrimRight(buffer, c.length)) << c.text;
    EXPECT_STREQ(c.left, buffer) << c.text;
  }
  EXPECT_EQ(0, strTrimRight(nullptr, 4));
}

TEST(StrPadRight, PadsWithinTheBufferAndNeverCuts) {
  // For "ab", width 5 does not fit size 4, so padding stops at 3 characters and the result is 0;
  // "abcdef" is already wider than 3 and stays as it is.
  const struct {
    const char* text;
    int width;
    int size;
    const char* padded;
    int result;
  } cases[] = {
      {"ab", 5, 10, "ab   ", 1}, {"ab", 5, 4, "ab ", 0}, {"abcdef", 3, 10, "abcdef", 1},
      {"", 2, 3, "  ", 1},       {"ab", 5, 0, "ab", 0},
  };
  for (const auto& c : cases) {
    char buffer[16];
    // The '#' fill makes a stray write visible in the check at the end of the loop.
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, c.text);
    EXPECT_EQ(c.result, strPadRight(buffer, c.width, c.size)) << c.text;
    EXPECT_STREQ(c.padded, buffer) << c.text;
    // Nothing is written past the buffer size the caller gave.
    const int end = static_cast<int>(std::strlen(c.text)) + 1;
    // Starts at the later of the copied text's end and the given size, since strcpy itself has
    // overwritten the '#' bytes before that.
    for (int i = std::max(end, c.size); i < 16; ++i) EXPECT_EQ('#', buffer[i]);
  }
  EXPECT_EQ(0, strPadRight(nullptr, 5, 10));
}

// strCompareNoCase may return a byte difference, so the table compares signs only.
int sign(int value) { return (value > 0) - (value < 0); }

TEST(StrCompare, NullSafeThreeWayComparisons) {
  const char* same = "same";
  const struct {
    const char* a;
    const char* b;
    int noCase;  // sign of strCompareNoCase
    int exact;   // strCompare
  } cases[] = {
      {"abc", "ABC", 0, 1},     {"ab", "abc", -1, -1}, {"abc", "ab", 1, 1},    {same, same, 0, 0},
      {nullptr, nullptr, 0, 0}, {"a", nullptr, 1, 1},  {nullptr, "a", -1, -1}, {"", "", 0, 0},
      {"a", "", 1, 1},          {"", "a", -1, -1},     {"\xE9", "z", 1, 1},    {"abd", "ABC", 1, 1},
  };
  for (const auto& c : cases) {
    // A std::string must not be built from a null pointer, hence the substitute text.
    const std::string label = std::string(c.a ? c.a : "(null)") + " vs " + (c.b ? c.b : "(null)");
    EXPECT_EQ(c.noCase, sign(strCompareNoCase(c.a, c.b))) << label;
    EXPECT_EQ(c.exact, strCompare(c.a, c.b)) << label;
  }
  EXPECT_EQ(-1, strCompareNoCase("ab", "abc"));  // exactly -1 when a ends first
  EXPECT_EQ('D' - 'C', strCompareNoCase("abd", "ABC"));
}

}  // namespace
