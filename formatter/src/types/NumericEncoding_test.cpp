/*
 * Checks how numbers in packed, zoned, binary and digit-grouped form turn into text and back, each
 * type being picked by its numeric id. Tables of rows feed the fixture's helpers, which compare
 * the result, with no value standing for failure, and the error number when converting from text.
 * Bytes containing a zero are built with an explicit length, since a plain literal would end at
 * the first zero.
 */
#include "formatter/src/types/NumericEncoding.h"

#include <gtest/gtest.h>

#include "formatter/src/types/DataTypeTestSupport.h"
#include "formatter/src/types/EndianIntegerType.h"

namespace {

using Bytes = std::string;
// Expected from a conversion that reports failure; it differs from Bytes(), which is a success
// with no bytes.
const std::optional<Bytes> kFails = std::nullopt;

// The sign length tells where the digits begin: "-5" with three places is padded behind the sign
// to "-.005". With as many digits as places the text starts at the point, and zero places leave it
// unchanged.
TEST(DecimalPoint, Insertion) {
  struct Case {
    const char* text;
    int signLength, places;
    const char* expected;
  } cases[] = {
      {"+12345", 1, 2, "+123.45"}, {"5", 0, 3, ".005"},  {"-5", 1, 3, "-.005"},
      {"123", 0, 3, ".123"},       {"123", 0, 0, "123"}, {"1234", 0, 1, "123.4"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    insertDecimalPoint(text, c.signLength, c.places);
    EXPECT_EQ(text, c.expected) << c.text << " " << c.places;
  }
}

// Conversions of one type family: the bytes of a type to text and back.
struct TextCase {
  int id;
  int places;
  Bytes bytes;
  std::optional<Bytes> text;
};

class NumericEncodingTest : public DataTypeTest {
 protected:
  void expectToText(const TextCase& c) {
    EXPECT_EQ(toText(c.id, c.bytes, c.places), c.text) << "type " << c.id << " places " << c.places;
  }
  // Clearing first ties the error number to this conversion alone. The default of 0 also fits a
  // failure that raises nothing, such as an empty packed text.
  void expectFromText(int id, const Bytes& text, std::optional<Bytes> bytes, int32_t error = 0) {
    clearError();
    EXPECT_EQ(fromText(id, text), bytes) << "type " << id << " text " << text;
    EXPECT_EQ(errorNumber(), error) << "type " << id << " text " << text;
  }
  int valid(int id, const Bytes& bytes) { return type(id)->isValid(bytes.data(), static_cast<int>(bytes.size())); }
};

TEST_F(NumericEncodingTest, PackedDecimal) {
  const TextCase toTextCases[] = {
      {6, 0, "\x12\x3C", Bytes("+123")},
      {6, 0, "\x12\x3D", Bytes("-123")},
      {6, 0, Bytes("\x00\x0C", 2), Bytes("0")},
      {6, 0, Bytes("\x00\x00\x0D", 3), Bytes("0")},
      {5, 0, "\x12\x3F", Bytes("123")},
      {5, 0, "\x12\x3C", Bytes("123")},  // unsigned types write no sign
      {6, 2, "\x01\x23\x4C", Bytes("+12.34")},
      {6, 3, Bytes("\x00\x5D", 2), Bytes("-.005")},
      {6, 0, "\x12\x3F", Bytes("123")},  // F is neither sign of a signed type
      {6, 0, "", kFails},
  };
  for (const TextCase& c : toTextCases) expectToText(c);

  // The sign takes the last nibble, so three digits fill two bytes exactly, while four need a zero
  // nibble in front: "-1234" becomes 01 23 4D.
  expectFromText(6, "123", Bytes("\x12\x3C"));
  expectFromText(6, "-1234", Bytes("\x01\x23\x4D"));
  expectFromText(5, "-1234", Bytes("\x01\x23\x4F"));
  expectFromText(5, "12.5", Bytes("\x12\x5F"));
  expectFromText(5, "125.", Bytes("\x12\x5F"));
  expectFromText(6, "+7", Bytes("\x7C"));
  expectFromText(5, ".", kFails);
  expectFromText(5, "", kFails);
  // Thirty-two digits are the most accepted; with the sign they make 33 nibbles, hence 17 bytes
  // with a zero in the first nibble.
  expectFromText(5, Bytes(32, '9'), "\x09" + Bytes(15, '\x99') + "\x9F");
  expectFromText(5, Bytes(33, '9'), kFails, kFmtDataOverflow);

  Bytes sixteen(15, '\x99');
  sixteen += '\x9C';
  EXPECT_EQ(valid(6, sixteen), 1);
  EXPECT_EQ(valid(6, ""), 1);
  EXPECT_EQ(valid(6, "\x12\x3A"), 0);
  EXPECT_EQ(valid(6, "\x1A\x3C"), 0);
  EXPECT_EQ(valid(6, "\xA2\x3C"), 0);
  EXPECT_EQ(valid(5, "\x12\x3D"), 1);  // the sign is not matched to the type
  clearError();
  EXPECT_EQ(valid(6, sixteen + "\x9C"), 0);
  EXPECT_EQ(errorNumber(), kFmtDataOverflow);
}

TEST_F(NumericEncodingTest, ZonedDecimal) {
  const TextCase toTextCases[] = {
      {8, 0, "\xF1\xF2\xD3", Bytes("-123")},
      {8, 0, "\xF1\xF2\xC3", Bytes("+123")},
      {7, 0, "\xF1\xF2\xC3", Bytes("123")},
      {8, 0, "\xF0\xF0\xC0", Bytes("0")},
      {8, 2, "\xF0\xF1\xF2\xD3", Bytes("-1.23")},
      {7, 4, "\xF1\xF2", Bytes(".0012")},
      {7, 0, "", kFails},
  };
  for (const TextCase& c : toTextCases) expectToText(c);

  expectFromText(8, "-123", Bytes("\xF1\xF2\xD3"));
  expectFromText(8, "123", Bytes("\xF1\xF2\xC3"));
  expectFromText(8, "+1.5", Bytes("\xF1\xC5"));
  expectFromText(7, "12.5", Bytes("\xF1\xF2\xF5"));
  expectFromText(7, "-12", Bytes("\xF1\xF2"));
  // A lone sign leaves no digits, and the conversion still succeeds with an empty result.
  expectFromText(8, "-", Bytes());
  // The digits end at the zero byte, so 2 is the last one and carries the sign; the 9 is ignored.
  expectFromText(8,
                 Bytes("12\0"
                       "9",
                       4),
                 Bytes("\xF1\xC2"));

  EXPECT_EQ(valid(8, "\xF1\xF2\xD3"), 1);
  EXPECT_EQ(valid(7, "\xF1\xF2\xF3"), 1);
  EXPECT_EQ(valid(7, ""), 1);
  EXPECT_EQ(valid(8, "\x41\xF2\xC3"), 0);
  EXPECT_EQ(valid(8, "\xF1\xF2\xA3"), 0);
  EXPECT_EQ(valid(8, "\xF1\xFA\xC3"), 0);
}

// The bytes of 258 (2-byte types) or 16909060 (4-byte types) in each order.
struct EndianCase {
  int id;
  Bytes bytes;
};
const EndianCase kEndianValues[] = {
    {9, "\x01\x02"},  {10, "\x02\x01"}, {11, "\x01\x02\x03\x04"}, {12, "\x02\x01\x04\x03"},
    {13, "\x02\x01"}, {14, "\x01\x02"}, {15, "\x04\x03\x02\x01"}, {16, "\x03\x04\x01\x02"},
    {19, "\x01\x02"}, {20, "\x02\x01"}, {21, "\x01\x02\x03\x04"}, {22, "\x02\x01\x04\x03"},
    {23, "\x02\x01"}, {24, "\x01\x02"}, {25, "\x04\x03\x02\x01"}, {26, "\x03\x04\x01\x02"},
};

// The bytes within each value differ (258 is 0x0102, 16909060 is 0x01020304), so a wrong byte
// order cannot pass unnoticed.
TEST_F(NumericEncodingTest, EndianLayoutsAndReordering) {
  for (const EndianCase& c : kEndianValues) {
    Bytes text = c.bytes.size() == 2 ? "258" : "16909060";
    expectFromText(c.id, text, c.bytes);
    EXPECT_EQ(toText(c.id, c.bytes), text) << c.id;
    // One byte passes validation although these types hold two or four; converting to text does
    // insist on the width, as the last check of this test shows.
    EXPECT_EQ(valid(c.id, "x"), 1);
    for (const EndianCase& to : kEndianValues) {
      std::optional<Bytes> expected = to.bytes;
      if (to.bytes.size() != c.bytes.size()) expected = kFails;
      auto got = result([&](char*& out, int& outLength) {
        return type(to.id)->fromEndian(c.id, c.bytes.data(), static_cast<int>(c.bytes.size()), out, outLength);
      });
      EXPECT_EQ(got, expected) << c.id << " -> " << to.id;
    }
  }
  EXPECT_EQ(toText(11, Bytes("\x00\x00\x01\x02", 4)), Bytes("258"));
  // Type 16 stores the low half first, each half with its high byte first, so 258 occupies the
  // first two bytes.
  EXPECT_EQ(toText(16, Bytes("\x01\x02\x00\x00", 4)), Bytes("258"));
  EXPECT_EQ(toText(11, "\x01\x02"), kFails);  // not the type's width
}

TEST_F(NumericEncodingTest, EndianRanges) {
  struct Case {
    int id;
    Bytes text;
    std::optional<Bytes> bytes;
    int32_t error;
  } cases[] = {
      {19, "65535", Bytes("\xFF\xFF"), 0},
      {19, "65536", kFails, kFmtDataOverflow},
      {19, "-1", kFails, kFmtInvalidData},
      {9, "-1", Bytes("\xFF\xFF"), 0},
      {9, "32767", Bytes("\x7F\xFF"), 0},
      {9, "32768", kFails, kFmtDataOverflow},
      {13, "-32768", Bytes("\x00\x80", 2), 0},
      {13, "-32769", kFails, kFmtDataOverflow},
      {11, "2147483647", Bytes("\x7F\xFF\xFF\xFF"), 0},
      {11, "2147483648", kFails, kFmtDataOverflow},
      {15, "-2147483648", Bytes("\x00\x00\x00\x80", 4), 0},
      {15, "-2147483649", kFails, kFmtDataOverflow},
      {25, "4294967295", Bytes("\xFF\xFF\xFF\xFF"), 0},
      {25, "4294967296", kFails, kFmtDataOverflow},
      {21, "12x", kFails, kFmtInvalidData},
      {9, "258.9", Bytes("\x01\x02"), 0},
  };
  // Rows sit on both sides of a limit: 32767 fits type 9 and 32768 overflows. A minus for an
  // unsigned type counts as invalid data rather than overflow, and "258.9" loses its fraction
  // without an error.
  for (const Case& c : cases) expectFromText(c.id, c.text, c.bytes, c.error);

  const TextCase toTextCases[] = {
      {9, 0, "\xFF\xFF", Bytes("-1")},
      {19, 0, "\xFF\xFF", Bytes("65535")},
      {11, 0, "\xFF\xFF\xFF\xFF", Bytes("-1")},
      {21, 0, "\xFF\xFF\xFF\xFF", Bytes("4294967295")},
      {15, 0, Bytes("\x00\x00\x00\x80", 4), Bytes("-2147483648")},
  };
  for (const TextCase& c : toTextCases) expectToText(c);

  const EndianIntegerType* big2 = type(9)->asEndian();
  EXPECT_EQ(big2->maximum(), 32767);
  EXPECT_EQ(big2->minimum(), -32768);
  const EndianIntegerType* unsigned4 = type(26)->asEndian();
  EXPECT_EQ(unsigned4->maximum(), 4294967295.0);
  EXPECT_EQ(unsigned4->minimum(), 0);
}

TEST(EndianMachine, TypeInt4) {
  int id = -1;
  ASSERT_EQ(TypeInt4(id), 1);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  EXPECT_EQ(id, kLittleEndian4);
#else
  EXPECT_EQ(id, kBigEndian4);
#endif
}

TEST_F(NumericEncodingTest, GroupedDecimals) {
  struct ValidCase {
    int id;
    const char* text;
    int valid;
  } validity[] = {
      {18, "1,234.56", 1},     {18, "123", 1},      {18, ".5", 1},       {18, "-1,234", 1}, {18, "1,234", 1},
      {18, "1,234,567.00", 1}, {18, "1,23", 0},     {18, "12,345,6", 0}, {18, "1,2345", 0}, {18, "12a", 0},
      {18, "12,34", 0},        {18, "1234,567", 0}, {18, ".5.", 0},      {18, "", 0},       {18, "1.2.3", 0},
      {17, "1.234,56", 1},     {17, "1,234.56", 0}, {17, ",5", 1},
  };
  // Type 18 groups with commas and takes a point as decimal mark; type 17 swaps the two. A group
  // needs exactly three digits, so "1,23" and "1,2345" fail. Empty text is invalid here, unlike
  // for the packed and zoned types.
  for (const ValidCase& c : validity) EXPECT_EQ(valid(c.id, c.text), c.valid) << c.id << " " << c.text;

  expectFromText(18, "1234567.5", Bytes("1,234,567.5"));
  expectFromText(18, "1234", Bytes("1,234."));
  expectFromText(18, "-12", Bytes("-12."));
  expectFromText(18, "0012", Bytes("0,012."));
  // Stray characters and group marks are dropped, the first point becomes the decimal mark and the
  // second is left out.
  expectFromText(18, "1,2+3 4.5.6", Bytes("1,234.56"));
  expectFromText(17, "1234567.5", Bytes("1.234.567,5"));
  expectFromText(17, "1.234,56", Bytes("1.234,56"));

  const TextCase toTextCases[] = {
      {18, 0, "1,234.56", Bytes("1234.56")},
      {18, 0, "1,234", Bytes("1234.")},
      {17, 0, "1.234,56", Bytes("1234.56")},
      {17, 0, "-1.234", Bytes("-1234.")},
  };
  // Both types give the same plain form: no group marks, a point as decimal mark and no plus sign
  // for positive values.
  for (const TextCase& c : toTextCases) expectToText(c);
}

}  // namespace
