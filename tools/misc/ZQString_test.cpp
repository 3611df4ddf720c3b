/*
 * Tests ZQString from construction and growth to its stream and serialised forms. Most cases
 * compare the text with an expected literal, and many then call a shared helper which checks that
 * length, terminator and capacity agree. Exact capacities are checked as well, so a change to the
 * growth rule or to a constructor's size shows up here. Tables of cases cover the edges of
 * substring, write, read and transfer, and strings without buffer appear wherever an absent text
 * has to be accepted.
 */
#include "tools/misc/ZQString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "tools/misc/ZQADR.h"

namespace {

// The invariant every operation keeps: the length is that of the text held.
void expectConsistent(const ZQString& s) {
  // This must be an ASSERT: it leaves the helper at once, before strlen could be given a null
  // pointer.
  ASSERT_NE(s.data(), nullptr);
  EXPECT_EQ(s.length(), std::strlen(s.data()));
  // Strictly less, because the NUL takes one byte of the capacity.
  EXPECT_LT(s.length(), s.capacity());
}

TEST(ZQStringTest, ConstructionCapacities) {
  EXPECT_EQ(ZQString().capacity(), 64u);
  EXPECT_EQ(ZQString(0).capacity(), 1u);
  EXPECT_EQ(ZQString(10).capacity(), 11u);
  EXPECT_EQ(ZQString("abc").capacity(), 4u);
  // The cast picks the C-string constructor; a bare nullptr would fit both pointer constructors.
  EXPECT_EQ(ZQString(static_cast<const char*>(nullptr)).capacity(), 1u);

  ZQString absent(static_cast<const ZQString*>(nullptr));
  EXPECT_EQ(absent.data(), nullptr);
  EXPECT_EQ(absent.capacity(), 0u);
  // A copy of a string without buffer is an empty text of capacity 1.
  ZQString copy(absent);
  EXPECT_STREQ(copy.data(), "");
  EXPECT_EQ(copy.capacity(), 1u);
}

TEST(ZQStringTest, GrowsToTwiceTheNeedPlusOne) {
  ZQString s;
  std::string expected;
  // Each value is twice the length that no longer fitted, plus one: 2 * 64 + 1, 2 * 129 + 1 and 2
  // * 259 + 1. The last holds all 300 characters, so exactly three steps are expected.
  unsigned int capacities[] = {129, 259, 519};
  int step = 0;
  unsigned int last = s.capacity();
  for (int i = 0; i < 300; ++i) {
    s += static_cast<char>('a' + i % 26);
    expected += static_cast<char>('a' + i % 26);
    if (s.capacity() != last) {
      // Stops the test before an unexpected fourth growth would read past the end of capacities.
      ASSERT_LT(step, 3);
      EXPECT_EQ(s.capacity(), capacities[step++]);
      last = s.capacity();
    }
    // 63 characters and the NUL fill the first 64 bytes, so the character added at i == 63 is the
    // first to force growth.
    if (i == 63) {
      EXPECT_EQ(s.capacity(), 129u);
    }
  }
  EXPECT_EQ(step, 3);
  EXPECT_EQ(expected, s.data());
  expectConsistent(s);

  s.clear();
  EXPECT_EQ(s.capacity(), 519u);  // never shrinks
  EXPECT_EQ(s.length(), 0u);
}

TEST(ZQStringTest, AppendingItselfLeavesItUnchanged) {
  ZQString s("abc");
  s += s;
  s += s.data();
  EXPECT_STREQ(s.data(), "abc");
  s = s.data();
  EXPECT_STREQ(s.data(), "abc");
  s = s;
  EXPECT_STREQ(s.data(), "abc");
  // Part of its own text, even when appending must grow the buffer.
  ZQString t("0123456789");
  // The 10 characters sit in 11 bytes; adding "56789" makes 15, so the buffer is replaced while
  // its own text is the source. The next line adds "8956789", from position 8 of the new text, for
  // 22 in all.
  t.append(t.data() + 5);
  t << t.data() + 8;
  EXPECT_STREQ(t.data(), "0123456789567898956789");
  expectConsistent(t);
  t = t.data() + 3;
  EXPECT_STREQ(t.data(), "3456789567898956789");
  expectConsistent(t);
}

TEST(ZQStringTest, AssignTakesBytesWithoutTerminator) {
  ZQString s("a longer text than the next");
  unsigned int capacity = s.capacity();
  // Only the first 3 bytes count; what follows them must not show up in the text.
  s.assign("tag\x01value", 3);
  EXPECT_STREQ(s.data(), "tag");
  EXPECT_EQ(s.capacity(), capacity);
  expectConsistent(s);
  s.assign("", 0);
  EXPECT_STREQ(s.data(), "");
  std::string longer(300, 'x');
  // 300 characters do not fit in the present buffer, so this assignment has to grow it.
  s.assign(longer.data(), 300);
  EXPECT_EQ(std::string(s.data()), longer);
  expectConsistent(s);
  ZQString own("0123456789");
  // Source and target overlap in one buffer: "456" moves from position 4 to the front.
  own.assign(own.data() + 4, 3);
  EXPECT_STREQ(own.data(), "456");
}

TEST(ZQStringTest, AssignmentAndAppendAcceptAbsentTexts) {
  ZQString s("abc");
  s += static_cast<const char*>(nullptr);
  s << static_cast<const char*>(nullptr);
  EXPECT_STREQ(s.data(), "abc");
  s = static_cast<const char*>(nullptr);
  EXPECT_STREQ(s.data(), "");
  // Assigning a string without buffer empties the target, which keeps its own buffer.
  s = ZQString(static_cast<const ZQString*>(nullptr));
  EXPECT_STREQ(s.data(), "");
  s = "a longer text than before";
  expectConsistent(s);
}

TEST(ZQStringTest, Appenders) {
  ZQString s;
  s << "n=" << 42 << ' ' << -7 << ' ' << 7u << ' ' << 123456789012UL << ' ' << -5L << ' ' << ZQString("z");
  EXPECT_STREQ(s.data(), "n=42 -7 7 123456789012 -5 z");
  // The integers read as the C formats write them, at their limits too.
  ZQString limits;
  // Covers both ends of int and long, where a sign or the longest digit string could go wrong.
  limits << 0 << ' ' << INT_MIN << ' ' << INT_MAX << ' ' << UINT_MAX << ' ' << LONG_MIN << ' ' << ULONG_MAX;
  char expected[128];
  std::snprintf(expected, sizeof expected, "%d %d %d %u %ld %lu", 0, INT_MIN, INT_MAX, UINT_MAX, LONG_MIN, ULONG_MAX);
  EXPECT_STREQ(limits.data(), expected);
  ZQString d;
  d << 1.5;
  EXPECT_STREQ(d.data(), "1.500000000000000e+00");
}

TEST(ZQStringTest, Substring) {
  ZQString s("abcdef");
  // With a length of 6, the end 100 is cut to 5, while {3, 2} has its end before its start and {6,
  // 8} starts just past the last character.
  struct Case {
    unsigned int start, end;
    const char* text;
  } cases[] = {{2, 100, "cdef"}, {0, 0, "a"}, {1, 3, "bcd"}, {3, 2, ""}, {6, 8, ""}};
  for (const Case& c : cases) {
    ZQString part = s.substring(c.start, c.end);
    EXPECT_STREQ(part.data(), c.text) << c.start << ".." << c.end;
  }
  // Four characters and the NUL; the empty result in the next check is a default string instead,
  // hence 64.
  EXPECT_EQ(s.substring(2, 100).capacity(), 5u);
  EXPECT_EQ(s.substring(3, 2).capacity(), 64u);
}

TEST(ZQStringTest, CompareWithAbsentAndEmptyTexts) {
  ZQString absent(static_cast<const ZQString*>(nullptr));
  ZQString empty("");
  const char* none = nullptr;
  EXPECT_EQ(absent.compare(none), 0);
  EXPECT_EQ(absent.compare(""), -1);
  EXPECT_EQ(empty.compare(none), 1);
  EXPECT_EQ(empty.compare(""), 0);
  EXPECT_EQ(absent.compare(absent), 0);
  EXPECT_EQ(empty.compare(absent), 1);
  // Bytes compare unsigned: 0xE9 sorts above 'z'.
  EXPECT_EQ(ZQString("\xE9").compare("z"), 1);
  // A text that is a prefix of the other sorts below it.
  EXPECT_EQ(ZQString("ab").compare("abc"), -1);
  EXPECT_EQ(ZQString("b").compare("abc"), 1);
  EXPECT_TRUE(ZQString("x") == "x");
  EXPECT_TRUE(ZQString("x") != ZQString("y"));
}

TEST(ZQStringTest, Hash) {
  // The length times both characters: 2 * 97 * 98.
  EXPECT_EQ(ZQString("ab").hash(), 19012u);
  EXPECT_EQ(ZQString("").hash(), 0u);
  // A byte above 0x7F multiplies as a signed value.
  EXPECT_EQ(ZQString("\xE9").hash(), static_cast<unsigned int>(-23));
}

TEST(ZQStringTest, IndexCaseAndReplace) {
  ZQString s("Hello World");
  EXPECT_EQ(s.index("World"), 6);
  EXPECT_EQ(s.index("world"), -1);
  // An empty text is found at position 0, even in an empty string.
  EXPECT_EQ(s.index(""), 0);
  EXPECT_EQ(ZQString("").index(""), 0);
  EXPECT_EQ(s.index(static_cast<const char*>(nullptr)), -1);
  EXPECT_EQ(s.indexIgnoreCase("WORLD"), 6);
  EXPECT_EQ(s.indexIgnoreCase(ZQString("o w")), 4);
  EXPECT_STREQ(s.data(), "Hello World");  // untouched by the case-blind search

  EXPECT_EQ(s.replaceChar('o', '0'), 1);
  EXPECT_STREQ(s.data(), "Hell0 W0rld");
  EXPECT_EQ(s.replaceChar('q', 'x'), 0);
  // The search covers the characters up to the length, so the terminator cannot be replaced.
  EXPECT_EQ(ZQString("").replaceChar('\0', 'x'), 0);
  s.toUpper();
  EXPECT_STREQ(s.data(), "HELL0 W0RLD");
  s.toLower();
  EXPECT_STREQ(s.data(), "hell0 w0rld");
}

TEST(ZQStringTest, WriteQuotesOnlyWhenNeeded) {
  // A tab counts as white space and calls for quotes; a quote character inside a word does not,
  // and is written as it stands.
  struct Case {
    ZQString text;
    const char* written;
  } cases[] = {{ZQString(""), "\"\""},         {ZQString("a b"), "\"a b\""},
               {ZQString("a\tb"), "\"a\tb\""}, {ZQString("ab"), "ab"},
               {ZQString("a\"b"), "a\"b"},     {ZQString(static_cast<const ZQString*>(nullptr)), "\"\""}};
  for (const Case& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(c.text.write(out), 1);
    EXPECT_EQ(out.str(), c.written);
  }
}

TEST(ZQStringTest, Read) {
  struct Case {
    const char* input;
    int result;
    const char* text;
    const char* rest;
  } cases[] = {
      {"  \"x y\"z", 1, "x y", "z"},
      {"\"a\\bc", 1, "a\\", "c"},  // the character after a backslash is dropped
      {"\"\\x y", 1, "", " y"},    // a leading backslash gives an empty text
      {"\"\\", 0, "", ""},         // ... and nothing follows it
      {"  word rest", 1, "word", " rest"},
      {"\"\"after", 1, "", "after"},
      {"   ", 0, "", ""},
      {"\"open", 0, "", ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    // The old text shows that a failed read empties the string too.
    ZQString s("old");
    EXPECT_EQ(s.read(in), c.result) << c.input;
    EXPECT_STREQ(s.data(), c.text) << c.input;
    in.clear();
    // Collects what the read left behind, taken straight from the stream buffer, to check how far
    // each case consumed its input.
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, c.rest) << c.input;
  }
}

TEST(ZQStringTest, ReadStoresAtMostMaxReadLength) {
  std::string longWord(300, 'w');
  std::istringstream words(longWord);
  ZQString s;
  EXPECT_EQ(s.read(words), 1);
  // 256 of the 300 characters are stored; the same limit holds for the quoted form below.
  EXPECT_EQ(s.length(), ZQString::maxReadLength());
  std::istringstream quoted("\"" + longWord + "\"");
  EXPECT_EQ(s.read(quoted), 1);
  EXPECT_EQ(s.length(), ZQString::maxReadLength());
  expectConsistent(s);
}

TEST(ZQStringTest, TransferRoundTrip) {
  ZQADR adr;
  adr.setDirection(ZQADR::kWriting);
  ZQString out("hello world");
  ZQString empty("");
  EXPECT_EQ(out.transfer(adr), 1);
  EXPECT_EQ(empty.transfer(adr), 1);
  // Each string is written as two items, its length and its text, and an empty text still takes
  // both.
  EXPECT_EQ(adr.count(), 4u);

  adr.setDirection(ZQADR::kReading);
  // Starts with a single byte, so "hello world" can fit only because the length item, 11, makes
  // the string reserve 23 bytes first.
  ZQString in(0);
  ZQString second("stale");
  EXPECT_EQ(in.transfer(adr), 1);
  EXPECT_EQ(second.transfer(adr), 1);
  EXPECT_STREQ(in.data(), "hello world");
  EXPECT_EQ(in.length(), 11u);
  EXPECT_STREQ(second.data(), "");
  expectConsistent(in);
  expectConsistent(second);
  // Past the last item the transfer fails and the length still matches.
  EXPECT_EQ(in.transfer(adr), 0);
  expectConsistent(in);
}

// The length item of a received buffer may disagree with its text item;
// the string's length always follows the text actually held.
TEST(ZQStringTest, TransferLengthFollowsTheTextHeld) {
  struct Case {
    const char* lengthItem;
    const char* textItem;
    int result;
    const char* text;
  } cases[] = {
      {"2", "abcdef", 0, ""},        // the text does not fit what the length reserved
      {"5", "abc", 1, "abc"},        // a text shorter than said
      {"4000000000", "abc", 0, ""},  // an absurd length reserves nothing
      {"junk", "abc", 0, ""},        // an unreadable length reads as 0
  };
  for (const Case& c : cases) {
    ZQADR adr;
    adr.appendItem(c.lengthItem);
    adr.appendItem(c.textItem);
    adr.setDirection(ZQADR::kReading);
    // With one byte to begin with, any further room comes from the length item: "2" gives 5 bytes,
    // too few for the 7 of "abcdef", and "5" gives 11, enough for "abc".
    ZQString s(0);
    EXPECT_EQ(s.transfer(adr), c.result) << c.lengthItem;
    EXPECT_STREQ(s.data(), c.text) << c.lengthItem;
    expectConsistent(s);
  }
}

TEST(ZQStringTest, TransferInIdleDirectionDoesNothing) {
  // No direction is set, so transfer takes its non-reading path, and both item calls are expected
  // to succeed without adding anything.
  ZQADR adr;
  ZQString s("abc");
  EXPECT_EQ(s.transfer(adr), 1);
  EXPECT_EQ(adr.count(), 0u);
  EXPECT_STREQ(s.data(), "abc");
}

}  // namespace
