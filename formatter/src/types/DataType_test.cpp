/*
 * Exercises the data type objects through their public operations: look-up and sharing,
 * conversions between types, error numbers and texts, and the parsing of numeric text. Most tests
 * run on the DataTypeTest fixture, which installs a fresh error object and retains the type
 * objects for the length of one test. Tables of cases drive the larger tests, and the error is
 * cleared between cases because it would otherwise carry over into the next check. The result
 * helper turns a call's out buffer into an optional string and frees it, so an empty optional
 * stands for a failed conversion.
 */
#include "formatter/src/types/DataType.h"

#include <gtest/gtest.h>

#include <sstream>

#include "formatter/src/types/AsciiNumericType.h"
#include "formatter/src/types/DataTypeTestSupport.h"
#include "formatter/src/types/DateTimeType.h"
#include "formatter/src/types/PackedDecimalType.h"

namespace {

using Bytes = std::string;

TEST_F(DataTypeTest, NamesAndIds) {
  EXPECT_STREQ(dataTypeDisplayName(0), "Not Applicable");
  EXPECT_STREQ(dataTypeDisplayName(18), "Decimal, U.S.");
  EXPECT_STREQ(dataTypeDisplayName(30), "Custom Date Time");
  EXPECT_STREQ(dataTypeDisplayName(99), "UNKNOWN");
  EXPECT_STREQ(dataTypeDisplayName(-1), "UNKNOWN");
  for (int id = 0; id < kSimpleDataTypeCount; ++id) {
    DataType* t = type(id);
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(t->id(), id);
    EXPECT_EQ(t->baseId(), id);
    EXPECT_STREQ(t->name(), dataTypeName(id));
    EXPECT_STREQ(t->baseName(), t->name());
  }
  EXPECT_STREQ(type(6)->name(), "Tarsk_Signed_Packed_Integer");
  EXPECT_STREQ(type(26)->name(), "Unsigned_Little_Swap_Endian4");
  // Adding the results checks both sides of a limit at once: the sum is 1 only when 30 is accepted
  // and 31 and -1 are refused. The next line does the same for 26 and 27.
  EXPECT_EQ(isValidDataTypeId(30) + isValidDataTypeId(31) + isValidDataTypeId(-1), 1);
  EXPECT_EQ(isSimpleDataTypeId(26) + isSimpleDataTypeId(27), 1);
}

TEST_F(DataTypeTest, LookUpFailures) {
  // Starting from a real object makes the null checks below meaningful, since they pass only if
  // the failing call itself resets the pointer.
  DataType* out = type(1);
  for (int id : {31, -1}) {
    clearError();
    EXPECT_EQ(getDataType(id, out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(errorNumber(), kFmtBadDataType);
    EXPECT_EQ(errorText(), "Data Type (" + std::to_string(id) + ") invalid");
  }
  clearError();
  EXPECT_EQ(getDataType(27, out), 0);
  EXPECT_EQ(errorText(),
            "Cannot resolve datatype ('27') from supplied parameters. "
            "'Additionally requires Base Data Type, Attribute Id'");
  clearError();
  // This look-up raises kFmtUnresolvedDataType and then kFmtBadDataType; the text expected below
  // belongs to the first of the two.
  EXPECT_EQ(getDataType(28, out, 2), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(errorText(),
            "Cannot resolve datatype ('28') from supplied parameters. "
            "'Base Data Type cannot be complex'");
  clearError();
  EXPECT_EQ(getDataType(40, out, 2), 0);
  EXPECT_EQ(errorNumber(), kFmtBadDataType);
}

TEST_F(DataTypeTest, DecimalPlacesForms) {
  DataType* shared = type(5);
  DataType* out = nullptr;
  // Zero places take the plain look-up, so the very object that type(5) returns comes back.
  ASSERT_EQ(getDataType(5, out, 0), 1);
  EXPECT_EQ(out, shared);
  ASSERT_EQ(getDataType(5, out, 2), 1);
  EXPECT_NE(out, shared);
  EXPECT_EQ(out->getDecimalPlaces(), 2);
  EXPECT_NE(out->asPacked(), nullptr);
  DataType* again = nullptr;
  ASSERT_EQ(getDataType(5, again, 2), 1);
  EXPECT_EQ(again, out);  // kept per (id, decimal places), owned by the registry
  ASSERT_EQ(getDataType(8, out, 3), 1);
  EXPECT_EQ(out->getDecimalPlaces(), 3);
  EXPECT_NE(out->asZoned(), nullptr);
  // Id 11 lies outside the packed and zoned ids 5-8, so the three places are ignored and the
  // shared object is returned.
  ASSERT_EQ(getDataType(11, out, 3), 1);
  EXPECT_EQ(out, type(11));
  EXPECT_EQ(out->getDecimalPlaces(), 0);
}

TEST_F(DataTypeTest, DateTimeTypesComeFromTheirCache) {
  DataType* first = nullptr;
  // Attribute 5 is replaced by the fixed -1 of id 27. The second request names -1 itself, through
  // the form without decimal places, and must therefore find the same object.
  ASSERT_EQ(getDataType(27, first, 0, kAsciiString, 5), 1);
  ASSERT_NE(first->asDateTime(), nullptr);
  EXPECT_EQ(first->id(), 27);
  EXPECT_EQ(first->baseId(), kAsciiString);
  EXPECT_EQ(first->asDateTime()->attributeId(), -1);
  DataType* again = nullptr;
  ASSERT_EQ(getDataType(27, again, kAsciiString, -1), 1);
  EXPECT_EQ(again, first);
  DataType* custom = nullptr;
  ASSERT_EQ(getDataType(30, custom, kEbcdicData, 7), 1);
  EXPECT_EQ(custom->asDateTime()->attributeId(), 7);
  EXPECT_EQ(custom->baseId(), kEbcdicData);
  EXPECT_EQ(getDataType(30, custom, 27, 8), 0);  // a base must be simple
  EXPECT_EQ(custom, nullptr);
}

// The fixture holds one use, so the inner retain and release move the count from 1 to 2 and back,
// and nothing is deleted.
TEST_F(DataTypeTest, ObjectsLiveWhileAnyUserRetainsThem) {
  DataType* hub = conversionHub();
  retainDataTypes();
  releaseDataTypes();  // the fixture still retains them
  EXPECT_STREQ(hub->name(), "Ascii_String");
  EXPECT_EQ(type(1), hub);

  // The count drops to 0 here and the old objects are gone, so hub must not be used from this
  // point on.
  releaseDataTypes();                             // the last user: everything goes
  EXPECT_STREQ(type(1)->name(), "Ascii_String");  // built again on demand
  DataType* dateTime = nullptr;
  EXPECT_EQ(getDataType(29, dateTime, kAsciiString, 0), 1);
  // Brings the count back to 1, so that the release in TearDown clears the objects built again
  // above, the date/time type included.
  retainDataTypes();  // for the fixture's TearDown
}

TEST_F(DataTypeTest, ConvertTo) {
  // One conversion per row. An absent output means the conversion must fail, and error is the
  // number left afterwards, 0 for none. Rows that differ only in viaText show its effect: packed
  // 12 3C reaches zoned F1 F2 C3 through text but fails directly, while 11 to 15 reverses the four
  // bytes either way.
  struct Case {
    int from, to, viaText;
    Bytes input;
    std::optional<Bytes> output;
    // Where a conversion step raises its own error, that number is expected: "0a1" has an odd
    // number of digits and gives kFmtBadBinary. The text ".5" has nothing before the point and
    // fails without an error of its own, so kFmtConversionFailed is what remains.
    int32_t error;
  } cases[] = {
      {3, 3, 1, Bytes("\x01\xAB\x00\x07", 4), Bytes("\x01\xAB\x00\x07", 4), 0},
      {3, 1, 1, "\x01\xAB", Bytes("0x01AB"), 0},
      {1, 3, 1, "0x01ab", Bytes("\x01\xAB"), 0},
      {1, 3, 1, "0a1", std::nullopt, kFmtBadBinary},
      {1, 3, 1, ".5", std::nullopt, kFmtConversionFailed},
      {1, 2, 1, "12.9", Bytes("12"), 0},
      {2, 4, 0, "12", std::nullopt, kFmtConversionFailed},
      {2, 4, 1, "12", Bytes("\xF1\xF2"), 0},
      {4, 1, 1, "\xC1\xC2\xF1\x0C", Bytes("AB1<"), 0},
      {1, 4, 1, "[<", Bytes("\x4A\x4C"), 0},
      {6, 8, 1, "\x12\x3C", Bytes("\xF1\xF2\xC3"), 0},
      {6, 8, 0, "\x12\x3C", std::nullopt, kFmtConversionFailed},
      {11, 15, 1, Bytes("\x00\x00\x01\x02", 4), Bytes("\x02\x01\x00\x00", 4), 0},
      {11, 15, 0, Bytes("\x00\x00\x01\x02", 4), Bytes("\x02\x01\x00\x00", 4), 0},
      {1, 9, 1, "40000", std::nullopt, kFmtDataOverflow},
      {18, 17, 1, "1,234.56", Bytes("1.234,56"), 0},
      {17, 1, 1, "1.234,56", Bytes("1234.56"), 0},
      {0, 1, 1, "raw", Bytes("raw"), 0},
      {1, 31, 1, "x", std::nullopt, kFmtBadDataType},
  };
  for (const Case& c : cases) {
    clearError();
    auto got = result([&](char*& out, int& outLength) {
      return type(c.from)->convertTo(c.to, c.input.data(), static_cast<int>(c.input.size()), out, outLength, 0, 0,
                                     c.viaText);
    });
    EXPECT_EQ(got, c.output) << c.from << " -> " << c.to << " " << c.input;
    EXPECT_EQ(errorNumber(), c.error) << c.from << " -> " << c.to;
  }
}

TEST_F(DataTypeTest, ConversionErrorTexts) {
  char* out = nullptr;
  int outLength = 0;
  // With viaText 0 the conversion is reported as 'Direct'. The next case goes through text and
  // fails on the way into it, which the message calls 'Internal Rep'.
  EXPECT_EQ(type(2)->convertTo(4, "12", 2, out, outLength, 0, 0, 0), 0);
  EXPECT_EQ(errorText(),
            "Conversion of (data type 'EBCDIC_Data') 'from' 'Direct' (data "
            "type 'Ascii_Numeric') failed for '12', of length 2");
  clearError();
  // The quoted input stops at its length even without a terminating NUL.
  const char unterminated[] = {'A', 'B', 'C'};
  EXPECT_EQ(type(9)->convertTo(1, unterminated, 3, out, outLength, 0, 0, 1), 0);
  EXPECT_EQ(errorText(),
            "Conversion of (data type 'Big_Endian2') 'to' 'Internal Rep' (data "
            "type 'Ascii_String') failed for 'ABC', of length 3");
}

TEST_F(DataTypeTest, TextTypes) {
  struct Case {
    int id;
    Bytes data;
    int valid;
  } validity[] = {
      {2, "123", 1}, {2, "12.x", 1}, {2, "", 1},    {2, ".5", 1},   {2, "12a", 0},
      {2, "-5", 0},  {0, "\xFF", 1}, {1, "any", 1}, {3, "\x00", 1}, {4, "\xFF", 1},
  };
  for (const Case& c : validity)
    EXPECT_EQ(type(c.id)->isValid(c.data.data(), static_cast<int>(c.data.size())), c.valid) << c.id << " " << c.data;

  // Numeric text is cut at the point, not rounded, so "12.9" gives "12". Binary text also ends at
  // the point, and its prefix may be missing or have a capital X.
  EXPECT_EQ(fromText(2, "12.9"), Bytes("12"));
  EXPECT_EQ(fromText(3, "0X0A"), Bytes("\x0A"));
  EXPECT_EQ(fromText(3, "0aFF.rest"), Bytes("\x0A\xFF"));
  EXPECT_EQ(fromText(3, ".5"), std::nullopt);
  // No error is cleared in this test, so this check has to stay ahead of the "abc" case, which
  // raises one.
  EXPECT_EQ(errorNumber(), 0);  // nothing to convert is not an error
  EXPECT_EQ(fromText(3, "abc"), std::nullopt);
  EXPECT_EQ(errorText(),
            "Data ('abc' (HEX: 0x616263)) has odd length (3) or cannot be "
            "converted to Binary");

  // Mode 2 stands for the values other than 0 and 1, which write no prefix. The digits are upper
  // case in all three modes.
  auto hexText = [](int prefixMode) {
    return DataTypeTest::result([&](char*& out, int& outLength) {
      return conversionHub()->fromBinary("\x0F\xA0", 2, out, outLength, prefixMode);
    });
  };
  EXPECT_EQ(hexText(0), Bytes("0x0FA0"));
  EXPECT_EQ(hexText(1), Bytes("0X0FA0"));
  EXPECT_EQ(hexText(2), Bytes("0FA0"));

  // The two EBCDIC tables are the program's own and not exact inverses.
  EXPECT_EQ(toText(4, "\x81\xC1\xF0\x40\x4A\x4F\x5F\x6A\x1C\x1E"), Bytes("aA0 []^|*;"));
  // The first eight characters return to the bytes they were read from. The last two do not: 1C
  // and 1E read as '*' and ';', which are written as 5C and 5E.
  EXPECT_EQ(fromText(4, "aA0 []^|*;"), Bytes("\x81\xC1\xF0\x40\x4A\x4F\x5F\x6A\x5C\x5E"));
  // The explicit length keeps the leading NUL; a plain literal would end there and give an empty
  // string.
  EXPECT_EQ(fromText(4, Bytes("\x00\x0C\x7F", 3)), Bytes("\x00\x0C\x07", 3));
}

// The one-pass check and cut of numeric text agrees with the check and the
// conversion, also on the bytes next to the digits.
TEST_F(DataTypeTest, NumericTextCheckedAndCutInOnePass) {
  // integerPart counts the digits before the point: "12.x" gives 2 because what follows the point
  // is not checked, and ".5" gives 0. '/' and ':' are the neighbours of '0' and '9' in ASCII, and
  // B0 is '0' with the high bit set, which catches a digit test that goes wrong on signed or
  // masked characters.
  const struct {
    Bytes data;
    int integerPart;  // -1: not numeric text
  } cases[] = {{"123", 3}, {"12.x", 2}, {"", 0},   {".5", 0}, {"12a", -1},  {"-5", -1},
               {"/", -1},  {":", -1},   {"09", 2}, {"7.", 1}, {"\xB0", -1}, {"1\xFF", -1}};
  for (const auto& c : cases) {
    const int length = static_cast<int>(c.data.size());
    EXPECT_EQ(AsciiNumericType::checkedIntegerPart(c.data.data(), length), c.integerPart) << c.data;
    EXPECT_EQ(AsciiNumericType::isNumericText(c.data.data(), length), c.integerPart >= 0 ? 1 : 0) << c.data;
    // Text that is not numeric has no integer part to compare, and -1 must not reach substr as a
    // length.
    if (c.integerPart >= 0) {
      EXPECT_EQ(fromText(2, c.data), c.data.substr(0, c.integerPart)) << c.data;
    }
  }
}

TEST_F(DataTypeTest, ConvertFromUnknownSourceFails) {
  char* out = nullptr;
  int outLength = 0;
  // Id 31 is past the last valid id, so no conversion operation belongs to it.
  EXPECT_EQ(conversionHub()->convertFrom(31, "x", 1, out, outLength, 0, 0, 0), 0);
  EXPECT_EQ(out, nullptr);
  // Date/time data whose base is itself cannot be read through the base.
  EXPECT_EQ(conversionHub()->convertFrom(27, "x", 1, out, outLength, 0, 27, -1), 0);
}

TEST_F(DataTypeTest, TextToIntegers) {
  DataType* t = type(9);
  // With checkRange 1 the limits -32768 and 32767 passed below apply, so 40000 overflows. With 0
  // just the 32-bit range counts: 2147483648 overflows by one while -2147483648 still fits. Empty
  // text and ".9" both give 0, whereas a sign alone or a leading blank is invalid data.
  struct Case {
    const char* text;
    int checkRange;
    int ok;
    int32_t value;
    int32_t error;
  } signedCases[] = {
      {"40000", 1, 0, 0, kFmtDataOverflow},
      {"-32769", 1, 0, 0, kFmtDataOverflow},
      {"32767", 1, 1, 32767, 0},
      {"-32768", 1, 1, -32768, 0},
      {"12.7", 1, 1, 12, 0},
      {"+12", 1, 1, 12, 0},
      {"12a", 1, 0, 0, kFmtInvalidData},
      {"-", 1, 0, 0, kFmtInvalidData},
      {"", 1, 1, 0, 0},
      {".9", 1, 1, 0, 0},
      {" 5", 0, 0, 0, kFmtInvalidData},
      {"2147483648", 0, 0, 0, kFmtDataOverflow},
      {"-2147483648", 0, 1, INT32_MIN, 0},
      {"99999999999999999999999", 0, 0, 0, kFmtDataOverflow},
  };
  for (const auto& c : signedCases) {
    clearError();
    int32_t value = 0;
    EXPECT_EQ(t->textToSigned(value, c.text, c.checkRange, 32767, -32768), c.ok) << c.text;
    // The value is compared on success only; after a failure the table's 0 is a filler.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(errorNumber(), c.error) << c.text;
  }
  clearError();
  int32_t value = 0;
  t->textToSigned(value, "40000", 1, 32767, -32768);
  EXPECT_EQ(errorText(), "Data Overflow for data '40000' (datatype 'Big_Endian2')");
  clearError();
  t->textToSigned(value, "1x", 1, 32767, -32768);
  EXPECT_EQ(errorText(),
            "'Field' field (data type 'Big_Endian2') has invalid data '1x' "
            "(HEX: 0x3178)");

  // Unlike the signed form, this one takes no sign: "+5" and "-1" are invalid data, not overflow.
  // The largest value accepted is 4294967295, and one more overflows.
  struct UnsignedCase {
    const char* text;
    int ok;
    uint32_t value;
    int32_t error;
  } unsignedCases[] = {
      {"4294967295", 1, 4294967295u, 0},
      {"4294967296", 0, 0, kFmtDataOverflow},
      {"-1", 0, 0, kFmtInvalidData},
      {"+5", 0, 0, kFmtInvalidData},
      {"7.5", 1, 7, 0},
  };
  for (const auto& c : unsignedCases) {
    clearError();
    uint32_t got = 0;
    // The limits 0 and 0 have no effect because checkRange is 0.
    EXPECT_EQ(t->textToUnsigned(got, c.text, 0, 0, 0), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.value) << c.text;
    }
    EXPECT_EQ(errorNumber(), c.error) << c.text;
  }
  uint32_t got = 0;
  // 70000 fits in 32 bits, so it is the upper limit 65535 that refuses it.
  EXPECT_EQ(t->textToUnsigned(got, "70000", 1, 65535, 0), 0);
}

// Needs no fixture, since neither type objects nor errors are involved. The count of 3 makes the
// final zero byte part of the dump.
TEST(DataTypeHexDump, KeepsStreamSettings) {
  std::ostringstream stream;
  stream.fill('*');
  stream << std::left;
  dumpHexBytes(stream, "\x0A\xFF\x00", 3);
  // Set after the dump because a stream's width lasts for one output only. "10**" then proves all
  // three settings: base ten (not "a"), left alignment and the '*' fill.
  stream.width(4);
  stream << 10;
  EXPECT_EQ(stream.str(), "0aff0010**");
}

}  // namespace
