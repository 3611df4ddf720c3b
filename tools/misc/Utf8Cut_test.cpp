/*
 * Checks where Utf8CutLength ends a text, with one table of texts, byte limits and expected
 * lengths run through a single loop.
 */
#include "tools/misc/Utf8Cut.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// e acute is 2 bytes, the euro sign 3, a smiling face 4.
// clang-format off
constexpr char kText[] = "a\xc3\xa9" "b\xe2\x82\xac" "c\xf0\x9f\x98\x80";
// clang-format on

TEST(Utf8CutLength, CutsBetweenLettersOnly) {
  // The letters of kText begin at bytes 0, 1, 3, 4, 7 and 8 and the text ends at 12. With a limit
  // of 11 the search steps back from byte 11 to the lead at 8; 8 + 4 is past 11, so 8 bytes are
  // kept.
  const struct {
    const char* name;
    std::string text;
    size_t most;
    size_t kept;
  } cases[] = {
      // clang-format off
      {"a text that fits is kept whole", kText, 20, 12},
      {"a cut between two letters stays", kText, 3, 3},
      {"the second byte of a letter of two", kText, 2, 1},
      {"inside a letter of three, after its lead", kText, 5, 4},
      {"inside a letter of three, before its last", kText, 6, 4},
      {"inside a letter of four, before its last", kText, 11, 8},
      {"before the first letter", kText, 0, 0},
      {"a letter of two at the very start", "\xc3\xa9xyz", 1, 0},
      {"bytes that are no letter are cut where they fall", "\xa9\xa9\xa9\xa9\xa9", 2, 2},
      {"a lead byte without its letter is a byte of its own", "ab\xc3" "cd", 3, 3},
      {"ISO 8859-1 text is cut where it falls", "caf\xe9 \xe9t\xe9", 5, 5},
      // clang-format on
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8CutLength(c.text, c.most), c.kept) << c.name;
  }
}

}  // namespace
