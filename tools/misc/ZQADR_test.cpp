/*
 * Pins the buffer's wire layout, its growth, its typed transfers, its text form and its copying. A
 * test fills a buffer by appendItem or by transfers in the writing direction, then turns it to
 * reading and takes the items back from the first. Two helpers look at the raw bytes, so the
 * header texts are checked apart from the accessors, which return the members.
 */
#include "tools/misc/ZQADR.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <sstream>
#include <string>

#include "tools/misc/ZQString.h"

namespace {

// The string ends at the field's NUL. A field that was never written reads as "", because the
// buffer starts out zeroed.
std::string headerField(const ZQADR& adr, unsigned int offset) { return std::string(adr.data() + offset); }

// The length is passed so that the NULs between items are kept; without it the string would stop
// after the first item.
std::string itemBytes(const ZQADR& adr) { return std::string(adr.data() + ZQADR::kHeaderSize, adr.used()); }

TEST(ZQADRTest, LayoutOfHeaderAndItems) {
  ZQADR adr(1024);
  EXPECT_EQ(adr.size(), 1056u);
  EXPECT_EQ(adr.direction(), ZQADR::kIdle);
  ASSERT_EQ(adr.appendItem("12"), 1);
  ASSERT_EQ(adr.appendItem("ab"), 1);
  // Each item counts its NUL: 3 bytes for "12" and 3 for "ab".
  EXPECT_EQ(adr.used(), 6u);
  EXPECT_EQ(adr.count(), 2u);
  EXPECT_EQ(headerField(adr, 16), "6");
  EXPECT_EQ(headerField(adr, 24), "2");
  EXPECT_EQ(itemBytes(adr), std::string("12\0ab\0", 6));
  EXPECT_EQ(adr.byteLength(), 38u);

  // An idle buffer writes only its size field.
  EXPECT_EQ(adr.writeHeader(), 0);
  // writeHeader stops at the direction, since idle (2) is not a value the field can hold. The used
  // and count fields were already written by appendItem.
  EXPECT_EQ(headerField(adr, 0), "1056");
  EXPECT_EQ(headerField(adr, 8), "");
  adr.setDirection(ZQADR::kWriting);
  EXPECT_EQ(adr.writeHeader(), 1);
  EXPECT_EQ(headerField(adr, 8), "0");
  // The bytes after each field's NUL are zero.
  for (unsigned int i = 0; i < ZQADR::kHeaderSize; i += ZQADR::kFieldWidth) {
    size_t n = std::strlen(adr.data() + i);
    for (size_t j = n; j < ZQADR::kFieldWidth; ++j) EXPECT_EQ(adr.data()[i + j], '\0');
  }
}

TEST(ZQADRTest, GrowsToExactlyTheSizeNeeded) {
  // There is no spare room, so each append reallocates: 32 + 4 bytes for "abc" gives 36, and one
  // NUL more gives 37.
  ZQADR adr(0);
  EXPECT_EQ(adr.size(), 32u);
  adr.appendItem("abc");
  EXPECT_EQ(adr.size(), 36u);
  EXPECT_EQ(headerField(adr, 0), "36");
  adr.appendItem("");
  EXPECT_EQ(adr.size(), 37u);
  EXPECT_EQ(adr.count(), 2u);
}

// One value of each type a buffer transfers.
struct Values {
  int i;
  unsigned int u;
  unsigned long ul;
  double d;
  char text[16];

  // Every typed transfer in turn; the number that succeeded.
  int transferAll(ZQADR& adr) {
    return adr.transferInt(&i) + adr.transferUnsigned(&u) + adr.transferUnsignedLong(&ul) + adr.transferDouble(&d) +
           adr.transferString(text, sizeof text);
  }
};

TEST(ZQADRTest, TypedTransfersRoundTrip) {
  // Room for 8 bytes is less than the items need, so the transfers also have to carry earlier
  // items through a reallocation.
  ZQADR adr(8);
  adr.setDirection(ZQADR::kWriting);
  // 4000000000 is above INT_MAX and ULONG_MAX is the top of its type, so a signed conversion on
  // either path would show.
  Values out = {-42, 4000000000u, ULONG_MAX, 0.1, "some text"};
  EXPECT_EQ(out.transferAll(adr), 5);
  EXPECT_EQ(adr.count(), 5u);

  ZQADR copy;
  copy = adr;
  // Only the direction changes here; it is the assignment above that put the read position on the
  // first item.
  copy.setDirection(ZQADR::kReading);
  Values in = {};
  EXPECT_EQ(in.transferAll(copy), 5);
  EXPECT_EQ(in.i, out.i);
  EXPECT_EQ(in.u, out.u);
  EXPECT_EQ(in.ul, out.ul);
  // Doubles are written with 16 significant digits. That brings 0.1 back exactly, but some doubles
  // need 17, so choose another value here with care.
  EXPECT_EQ(in.d, out.d);
  EXPECT_STREQ(in.text, out.text);
  EXPECT_EQ(copy.index(), 5u);
  // Reading past the last item fails.
  EXPECT_EQ(copy.transferInt(&in.i), 0);
  // Absent arguments fail in every direction but idle.
  EXPECT_EQ(copy.transferInt(nullptr), 0);
  EXPECT_EQ(copy.transferString(nullptr, 4), 0);
}

TEST(ZQADRTest, NumbersParseWithBaseZero) {
  struct Case {
    const char* item;
    int asInt;
    unsigned int asUnsigned;
  } cases[] = {
      {"010", 8, 8u},
      {"0x10", 16, 16u},
      {"-1", -1, UINT_MAX},
      {"99999999999", INT_MAX, UINT_MAX},  // 32-bit values stop at their bounds
      {"-99999999999", INT_MIN, UINT_MAX},
      {"abc", 0, 0u},
  };
  for (const Case& c : cases) {
    ZQADR adr;
    // Appended twice because each transfer uses up one item, and the same text is read once as int
    // and once as unsigned.
    adr.appendItem(c.item);
    adr.appendItem(c.item);
    adr.setDirection(ZQADR::kReading);
    // No case expects 7, so a transfer that succeeds without storing a value is noticed.
    int i = 7;
    unsigned int u = 7;
    EXPECT_EQ(adr.transferInt(&i), 1);
    EXPECT_EQ(adr.transferUnsigned(&u), 1);
    EXPECT_EQ(i, c.asInt) << c.item;
    // "-1" wraps to the largest unsigned long; its magnitude 1 fits, so the cast gives UINT_MAX.
    // "-99999999999" has a magnitude that does not fit and is set to the same bound.
    EXPECT_EQ(u, c.asUnsigned) << c.item;
  }
}

TEST(ZQADRTest, OutOfRangeFailsButStoresTheValue) {
  ZQADR adr;
  adr.appendItem("99999999999999999999999");
  adr.appendItem("1e999");
  adr.appendItem("5");
  adr.setDirection(ZQADR::kReading);
  unsigned long ul = 0;
  double d = 0;
  EXPECT_EQ(adr.transferUnsignedLong(&ul), 0);
  // The parser stores the C library's result before it looks at errno, so the caller sees the
  // bound although the transfer returns 0.
  EXPECT_EQ(ul, ULONG_MAX);
  EXPECT_EQ(adr.transferDouble(&d), 0);
  EXPECT_GT(d, DBL_MAX);
  // The parsers clear errno after a range error, so it does not leak into the caller's own checks.
  EXPECT_EQ(errno, 0);
  // The failed items still count as read.
  EXPECT_EQ(adr.transferUnsignedLong(&ul), 1);
  EXPECT_EQ(ul, 5u);
}

TEST(ZQADRTest, StringLongerThanTheCallerBufferFails) {
  ZQADR adr;
  adr.appendItem("abcdefghijk");  // 11 characters
  adr.setDirection(ZQADR::kReading);
  char text[10] = "old";
  // The item needs 12 bytes with its NUL and the caller has 10. The old text is emptied rather
  // than filled with a shortened item.
  EXPECT_EQ(adr.transferString(text, sizeof text), 0);
  EXPECT_STREQ(text, "");
}

TEST(ZQADRTest, IdleDirectionSucceedsWithoutItems) {
  ZQADR adr;
  Values values = {1, 2, 3, 4, "x"};
  EXPECT_EQ(values.transferAll(adr), 5);
  EXPECT_EQ(adr.count(), 0u);
  EXPECT_EQ(adr.used(), 0u);
}

TEST(ZQADRTest, HeaderNumbersOfTenMillionAreNotWritten) {
  ZQADR adr(10000000);  // room for ten million empty items
  int appended = 0;
  // Each empty item is a single NUL, so used and count rise together and reach the limit at the
  // same append. Seven digits and a NUL fill the 8-byte field exactly.
  for (int i = 0; i < 9999999; ++i) appended += adr.appendItem("");
  ASSERT_EQ(appended, 9999999);
  EXPECT_EQ(headerField(adr, 16), "9999999");
  EXPECT_EQ(headerField(adr, 24), "9999999");
  ASSERT_EQ(adr.appendItem(""), 1);
  EXPECT_EQ(adr.count(), 10000000u);
  // Both fields keep their previous text.
  EXPECT_EQ(headerField(adr, 16), "9999999");
  EXPECT_EQ(headerField(adr, 24), "9999999");
  EXPECT_EQ(adr.putCount(), 0);
  EXPECT_EQ(adr.putUsed(), 0);
  adr.setDirection(ZQADR::kWriting);
  // The size, 10000032, is itself over the limit, so writeHeader already stops at its first field.
  EXPECT_EQ(adr.writeHeader(), 0);
}

TEST(ZQADRTest, TextForm) {
  ZQADR adr;
  std::ostringstream empty;
  EXPECT_EQ(adr.write(empty), 0);
  EXPECT_EQ(empty.str(), "");

  adr.appendItem("a");
  adr.appendItem("b c");
  std::ostringstream out;
  EXPECT_EQ(adr.write(out), 1);
  EXPECT_EQ(out.str(), "[2,\"a\",\"b c\"]");

  ZQString text("prefix:");
  EXPECT_EQ(adr.toText(text), 1);
  EXPECT_STREQ(text.data(), "prefix:[2,\"a\",\"b c\"]");

  // Read appends to the items already there.
  ZQADR back;
  back.appendItem("first");
  // Blanks around the brackets, commas and count are accepted. The target is idle, as reading the
  // text form does not depend on the direction.
  EXPECT_EQ(back.fromText(ZQString(" [ 2 , \"a\" , \"b c\" ]")), 1);
  EXPECT_EQ(back.count(), 3u);
  EXPECT_EQ(itemBytes(back), std::string("first\0a\0b c\0", 12));

  // In turn: no opening bracket, fewer items than the count, a wrong separator, no closing
  // bracket, and nothing at all.
  const char* malformed[] = {"2,\"a\"]", "[2,\"a\"]", "[1;\"a\"]", "[1,\"a\"", ""};
  for (const char* form : malformed) {
    ZQADR bad;
    EXPECT_EQ(bad.fromText(ZQString(form)), 0) << form;
  }
}

// What the text form writes always reads back: a buffer with an item the
// reader would cut short or end early is not written at all.
TEST(ZQADRTest, TextFormIsWrittenOnlyWhenEveryItemReadsBack) {
  // One character below the limit is the longest item allowed, as the check refuses a length equal
  // to maxReadLength().
  const std::string longest(ZQString::maxReadLength() - 1, 'x');
  struct Case {
    std::string item;
    bool written;
  } cases[] = {
      {longest, true},       {"", true},          {longest + "x", false}, {std::string(1000, 'y'), false},
      {"say \"hi\"", false}, {"C:\\temp", false},
  };
  for (const Case& c : cases) {
    ZQADR adr;
    adr.appendItem("1");
    adr.appendItem(c.item.c_str());
    ZQString text;
    ASSERT_EQ(adr.toText(text), c.written ? 1 : 0) << c.item;
    if (!c.written) {
      // The items are checked before the first character is written, so a refused buffer leaves no
      // partial text behind.
      EXPECT_EQ(text.length(), 0u) << c.item;
      continue;
    }
    ZQADR back;
    ASSERT_EQ(back.fromText(text), 1) << c.item;
    EXPECT_EQ(itemBytes(back), itemBytes(adr)) << c.item;
  }
}

TEST(ZQADRTest, ClearAndRewind) {
  ZQADR adr;
  adr.appendItem("1");
  adr.appendItem("2");
  adr.setDirection(ZQADR::kReading);
  int v = 0;
  adr.transferInt(&v);
  adr.rewind();
  adr.transferInt(&v);
  // Without the rewind the second transfer would have read "2".
  EXPECT_EQ(v, 1);
  adr.clear();
  EXPECT_EQ(adr.count(), 0u);
  EXPECT_EQ(adr.index(), 0u);
  EXPECT_EQ(headerField(adr, 16), "0");
  // clear() keeps the reading direction, so the transfer looks for an item, finds none and fails.
  EXPECT_EQ(adr.transferInt(&v), 0);
}

TEST(ZQADRTest, CopyIsIndependentAndStartsAtFirstItem) {
  ZQADR adr;
  adr.setDirection(ZQADR::kReading);
  adr.appendItem("7");
  adr.appendItem("8");
  int v = 0;
  adr.transferInt(&v);
  ZQADR copy(adr);
  EXPECT_EQ(copy.index(), 0u);
  // setDirection alone leaves the header as it was; the copy has "1" here because assignment
  // rewrites the header.
  EXPECT_EQ(headerField(copy, 8), "1");
  EXPECT_EQ(copy.transferInt(&v), 1);
  EXPECT_EQ(v, 7);
  adr.clear();
  EXPECT_EQ(copy.count(), 2u);
  // Self-assignment returns at once and leaves the items and the read position alone.
  copy = copy;
  EXPECT_EQ(copy.count(), 2u);
}

}  // namespace

// A host program may set a locale with a decimal comma; the buffer's texts
// must still read and write with a decimal point.
TEST(ZQADRTest, DoublesIgnoreTheHostLocale) {
  locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "no locale with a decimal comma here";
  locale_t previous = uselocale(comma);
  ZQADR adr;
  adr.setDirection(ZQADR::kWriting);
  double out = 1.5;
  ASSERT_EQ(adr.transferDouble(&out), 1);
  // Appended as text so that parsing is tested apart from formatting. With a decimal comma in
  // force, strtod would stop at the point and give 2.
  adr.appendItem("2.25");
  adr.setDirection(ZQADR::kReading);
  double back = 0, parsed = 0;
  EXPECT_EQ(adr.transferDouble(&back), 1);
  EXPECT_EQ(adr.transferDouble(&parsed), 1);
  // The thread must leave the locale before it is freed.
  uselocale(previous);
  freelocale(comma);
  EXPECT_EQ(back, 1.5);
  EXPECT_EQ(parsed, 2.25);
}
