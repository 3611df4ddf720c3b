/*
 * Exercises the date/time types obtained through the data type registry: their caching, the shape
 * and calendar checks, and conversion to and from the 14-character internal form. Each test runs
 * on a fixture that stores the pattern texts before the first type is made, because a type reads
 * its pattern on construction. The helpers release the buffers that the conversions hand over, and
 * failures are read back from the fixture's error object.
 */
#include "formatter/src/types/DateTimeType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formatter/src/base/FormatterError.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/types/DataTypeRegistry.h"
#include "formatter/src/types/DateTimePatternCache.h"

namespace {

// Attributes of the custom patterns stored by the fixture.
enum Attribute {
  kDayMonthName = 7,    // DD-MON-YY
  kHalfDayTime = 8,     // HH:MM PM
  kNoYear = 9,          // MNDD
  kUsDate = 10,         // MN/DD/YYYY
  kMinuteDayYear = 11,  // MM/DD/YYYY: "MM" is the minute
  kNoPattern = 20,
};

// Turns a converted buffer into a string and releases it with delete[], so the buffer must not be
// used afterwards. A null buffer gives "(null)", whatever the length.
std::string take(char* bytes, int length) {
  std::string text = bytes != nullptr ? std::string(bytes, length) : "(null)";
  delete[] bytes;
  return text;
}

class DateTimeTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormatterErrorManager::makeCurrent(error_);
    putDateTimeDescription(27, -1, "YYYYMNDDHHMMSS");
    putDateTimeDescription(30, kDayMonthName, "DD-MON-YY");
    putDateTimeDescription(30, kHalfDayTime, "HH:MM PM");
    putDateTimeDescription(30, kNoYear, "MNDD");
    putDateTimeDescription(30, kUsDate, "MN/DD/YYYY");
    putDateTimeDescription(30, kMinuteDayYear, "MM/DD/YYYY");
  }
  // Empties the process-wide caches, which would otherwise carry types and texts over into the
  // next test; IdentityAndCache, for one, stores a text for kNoPattern that other tests need to be
  // missing.
  void TearDown() override {
    releaseDataTypes();
    releaseDateTimeDescriptions();
  }

  // Gets the type from the registry, where the cache owns it, so the caller must not delete it.
  // EXPECT is used because gtest's ASSERT macros need a void function; a failed lookup returns
  // null.
  DateTimeType* type(int attribute, int baseId = kAsciiString, int id = kCustomDateTime) {
    DataType* found = nullptr;
    EXPECT_EQ(1, getDataType(id, found, 0, baseId, attribute));
    return found != nullptr ? found->asDateTime() : nullptr;
  }

  // toInternal of a text; "(null)" when it fails.
  std::string internal(int attribute, const char* text, int cutoff = 50) {
    int length = static_cast<int>(std::strlen(text));
    // toInternal releases its input with delete[] and puts a new buffer in its place, so the text
    // must first be copied into a new[] buffer.
    char* data = new char[length + 1];
    std::memcpy(data, text, length + 1);
    if (!type(attribute)->toInternal(data, length, cutoff, 19)) {
      EXPECT_EQ(nullptr, data);
      EXPECT_EQ(0, length);
    }
    return take(data, length);
  }

  // The century is fixed at 19: with the default cut-off of 50, year 49 means 2049 and year 50
  // means 1950.
  int validate(int attribute, const char* text, int cutoff = 50) {
    return type(attribute)->validateWithCutoff(text, static_cast<int>(std::strlen(text)), cutoff, 19);
  }

  FormatterError error_;
};

TEST_F(DateTimeTypeTest, IdentityAndCache) {
  DateTimeType* standard = type(-1, kAsciiString, kDefaultDateTime);
  ASSERT_NE(nullptr, standard);
  EXPECT_EQ(kDefaultDateTime, standard->id());
  EXPECT_STREQ("Default_DateTime", standard->name());
  EXPECT_EQ(kAsciiString, standard->baseId());
  EXPECT_STREQ("Ascii_String", standard->baseName());
  EXPECT_EQ(-1, standard->attributeId());
  EXPECT_EQ("YYYYMNDDHHMMSS", standard->pattern().text());

  DateTimeType* custom = type(kDayMonthName);
  EXPECT_EQ(custom, type(kDayMonthName));
  DateTimeType* found = nullptr;
  ASSERT_EQ(1, findDateTimeType(kAsciiString, kDayMonthName, found));
  EXPECT_EQ(custom, found);
  EXPECT_NE(custom, type(kDayMonthName, kEbcdicData));
  EXPECT_EQ(0, findDateTimeType(kAsciiString, 99, found));

  // A type reads its pattern once: a later text reaches only a new type.
  EXPECT_TRUE(type(kNoPattern)->pattern().isEmpty());
  putDateTimeDescription(30, kNoPattern, "HHMM");
  EXPECT_TRUE(type(kNoPattern)->pattern().isEmpty());
  // Deletes the types behind standard and custom, so neither pointer may be followed from here on.
  // The stored texts remain, and the next type() call reads "HHMM".
  clearDateTimeTypes();
  EXPECT_EQ(0, findDateTimeType(kAsciiString, kDayMonthName, found));
  EXPECT_EQ("HHMM", type(kNoPattern)->pattern().text());
}

// Parts the pattern lacks come out as zeros: "01:15 PM" becomes date 00000000 and time 131500, and
// "12:30 AM" gives hour 00. Month names are accepted in either case.
TEST_F(DateTimeTypeTest, ToInternalForm) {
  const struct {
    int attribute;
    const char* text;
    const char* internal;
  } cases[] = {
      {kDayMonthName, "05-jan-49", "20490105000000"}, {kDayMonthName, "05-JAN-50", "19500105000000"},
      {kHalfDayTime, "12:30 AM", "00000000003000"},   {kHalfDayTime, "12:30 PM", "00000000123000"},
      {kHalfDayTime, "01:15 PM", "00000000131500"},   {kUsDate, "12/31/1999", "19991231000000"},
      {kDayMonthName, "32-JAN-49", "(null)"},         {kNoPattern, "1234", "(null)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.internal, internal(c.attribute, c.text)) << c.text;
  }
  EXPECT_EQ("(null)", internal(kDayMonthName, "05-jan-49", 101));
  EXPECT_EQ(kFmtBadYearCutoff, error_.number());

  char* none = nullptr;
  int length = 5;
  EXPECT_EQ(0, type(kDayMonthName)->toInternal(none, length, 50, 19));
}

// Two-digit years are expanded before the calendar check: 00 becomes 2000, a leap year, so 29
// February passes, while 99 becomes 1999 and fails. Without a year, 0229 is accepted and 0230 is
// not.
TEST_F(DateTimeTypeTest, CalendarCheckOfInputValues) {
  const struct {
    int attribute;
    const char* text;
    int valid;
    const char* error;  // start of the raised text, or null for none
  } cases[] = {
      {kDayMonthName, "31-APR-99", 0, "Invalid component ('Day' = 31) in 'Date' data '31-APR-99'"},
      {kDayMonthName, "30-APR-99", 1, nullptr},
      {kDayMonthName, "29-FEB-00", 1, nullptr},
      {kDayMonthName, "29-FEB-99", 0, "Invalid component ('Day' = 29)"},
      {kNoYear, "0229", 1, nullptr},
      {kNoYear, "0230", 0, "Invalid component ('Day' = 30)"},
      {kUsDate, "02/30/1999", 0, "Invalid component ('Day' = 30)"},
      {kMinuteDayYear, "02/30/1999", 1, nullptr},  // no month, no calendar check
      {kUsDate, "02-28-1999", 0, nullptr},         // separators must repeat
      {kNoPattern, "", 0, nullptr},
  };
  for (const auto& c : cases) {
    // Clears the error left by the previous case, or the check for number 0 would see it.
    FormatterErrorManager::clearCurrent();
    EXPECT_EQ(c.valid, validate(c.attribute, c.text)) << c.text;
    if (c.error == nullptr) {
      EXPECT_EQ(0, error_.number()) << c.text << ": " << error_.text();
    } else {
      EXPECT_EQ(kFmtBadDateComponent, error_.number()) << c.text;
      EXPECT_EQ(0, std::strncmp(c.error, error_.text(), std::strlen(c.error))) << error_.text();
    }
  }
}

TEST_F(DateTimeTypeTest, CutoffIsCheckedForTwoDigitYearsOnly) {
  EXPECT_EQ(0, validate(kDayMonthName, "05-JAN-49", 101));
  EXPECT_EQ(kFmtBadYearCutoff, error_.number());
  EXPECT_STREQ("Invalid year cut-off (101)", error_.text());

  FormatterErrorManager::clearCurrent();
  // The cut-off is not consulted for a four-digit year, so 101 raises nothing here.
  EXPECT_EQ(1, validate(kUsDate, "12/31/1999", 101));
  EXPECT_EQ(0, error_.number());
}

TEST_F(DateTimeTypeTest, IsValidChecksShapeOnly) {
  DateTimeType* dayMonth = type(kDayMonthName);
  EXPECT_EQ(1, dayMonth->isValid("31-APR-99", 9));
  EXPECT_EQ(0, dayMonth->isValid("31-APR-99 ", 10));
  EXPECT_EQ(0, dayMonth->isValid("31-APR-9", 8));
  EXPECT_EQ(0, error_.number());

  // Over EBCDIC the bytes are read as EBCDIC text: "05-JAN-49".
  const char ebcdic[] = "\xF0\xF5\x60\xD1\xC1\xD5\x60\xF4\xF9";
  EXPECT_EQ(1, type(kDayMonthName, kEbcdicData)->isValid(ebcdic, 9));
  EXPECT_EQ(0, type(kDayMonthName, kEbcdicData)->isValid("05-JAN-49", 9));
}

// Only what the pattern names is written: 19991231235959 gives "12/31/1999" and the time is
// dropped. Month names come out in lower case.
TEST_F(DateTimeTypeTest, FromInternalFormIntoThePattern) {
  const struct {
    int attribute;
    int baseId;
    const char* internal;
    const char* value;  // "(null)" when the conversion fails
  } cases[] = {
      {kDayMonthName, kAsciiString, "20490105000000", "05-jan-49"},
      {kHalfDayTime, kAsciiString, "00000000003000", "12:30 AM"},
      {kHalfDayTime, kAsciiString, "00000000131500", "01:15 PM"},
      {kUsDate, kAsciiString, "19991231235959", "12/31/1999"},
      {kDayMonthName, kEbcdicData, "20490105000000", "\xF0\xF5\x60\x91\x81\x95\x60\xF4\xF9"},
      {kDayMonthName, kAsciiString, "20491305000000", "(null)"},  // no month 13
      {kNoPattern, kAsciiString, "20490105000000", "(null)"},
  };
  for (const auto& c : cases) {
    char* out = nullptr;
    int outLength = -1;
    DateTimeType* target = type(c.attribute, c.baseId);
    int done = target->fromAsciiString(c.internal, 14, out, outLength, 0);
    EXPECT_EQ(std::string(c.value) != "(null)", done) << c.internal;
    // take() gives "(null)" only for a null buffer, so the failing cases also prove that no buffer
    // is handed back.
    EXPECT_EQ(c.value, take(out, outLength)) << c.internal;
  }
}

TEST_F(DateTimeTypeTest, ConversionsThroughTheRegistry) {
  DataType* text = nullptr;
  ASSERT_EQ(1, getDataType(kAsciiString, text));
  char* out = nullptr;
  int outLength = 0;
  ASSERT_EQ(1, text->convertTo(kCustomDateTime, "20490105000000", 14, out, outLength, kAsciiString, kDayMonthName, 1));
  EXPECT_EQ("05-jan-49", take(out, outLength));

  DateTimeType* halfDay = type(kHalfDayTime);
  ASSERT_EQ(1, halfDay->fromDateTime(kDefaultDateTime, "00000000131500", 14, out, outLength, kAsciiString, -1));
  EXPECT_EQ("01:15 PM", take(out, outLength));
  ASSERT_EQ(1, halfDay->fromNotApplicable("ab", 2, out, outLength));
  EXPECT_EQ("ab", take(out, outLength));
  // A date/time type has no conversion of its own from EBCDIC or numeric text, and these calls are
  // refused.
  EXPECT_EQ(0, halfDay->fromEbcdic("ab", 2, out, outLength));
  EXPECT_EQ(0, halfDay->fromAsciiNumeric("12", 2, out, outLength));
}

}  // namespace
