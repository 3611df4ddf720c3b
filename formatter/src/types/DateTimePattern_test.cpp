/*
 * Runs date/time patterns through parsing, shape checks, reading and writing, mostly as tables of
 * cases looped over with a fresh pattern for each row. A row's text is streamed into many of the
 * failure messages, since the line number alone would not tell which row failed. Where a pattern
 * is only the means to a later check, its parse is guarded by ASSERT_EQ, because an empty pattern
 * would make the following checks meaningless. Two-digit year expansion is a free function that
 * reports through the current error object, so it has a fixture that supplies one.
 */
#include "formatter/src/types/DateTimePattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formatter/src/base/FormatterError.h"
#include "formatter/src/base/FormatterErrorManager.h"

namespace {

TEST(DateTimePatternTest, ParseAcceptsOnlyWellFormedPatterns) {
  const struct {
    const char* text;
    int valid;
  } cases[] = {
      {"YYYYMNDDHHMMSS", 1}, {"MN/DD/YYYY", 1}, {"DD-MON-YY", 1},
      {"HH:MM:SS PM", 1},    {"YYMNDD", 1},     {"MM/DD/YYYY", 1},
      {"MNDDY", 1},  // a stray 'Y' at the very end makes no year
      {"YYY-MN-DD", 0},      {"DD/DD", 0},      {"YYYYMNDD1", 0},
      {"hh:mm", 0},          {"X", 0},          {"", 0},
      {nullptr, 0},          {"YYYYY", 0},      {"HH AM PM", 0},
      {"Y-MN", 0},           {"MNDDMNMN", 0},   {"HHMMMN\tQQ", 0},
  };
  for (const auto& c : cases) {
    DateTimePattern pattern;
    EXPECT_EQ(c.valid, pattern.parse(c.text)) << (c.text ? c.text : "(null)");
    // A rejected text must leave the pattern empty, so those rows compare with "" and not with
    // their input, which may be null.
    EXPECT_EQ(c.valid ? c.text : "", pattern.text());
    if (!c.valid) {
      // In "DD/DD" the first DD is well formed, so -1 here shows that positions found before the
      // failure are not kept.
      EXPECT_EQ(-1, pattern.positions().dd);
    }
  }
}

TEST(DateTimePatternTest, ParseRecordsElementPositions) {
  DateTimePattern pattern;
  ASSERT_EQ(1, pattern.parse("DD-MON-YY HH:MM PM"));
  // This reference follows the pattern: after the second parse below it would show the new
  // positions.
  const DateTimePositions& at = pattern.positions();
  EXPECT_EQ(0, at.dd);
  EXPECT_EQ(3, at.mon);
  EXPECT_EQ(7, at.yy);
  // Offsets count from 0 and include separators: "DD-MON-YY " takes 10 characters, so HH starts at
  // 10.
  EXPECT_EQ(10, at.hh);
  EXPECT_EQ(13, at.mm);
  EXPECT_EQ(16, at.pm);
  EXPECT_EQ(-1, at.yyyy);
  EXPECT_EQ(-1, at.mn);
  EXPECT_EQ(-1, at.am);

  // "MM" is always the minute: this pattern has no month.
  ASSERT_EQ(1, pattern.parse("MM/DD/YYYY"));
  EXPECT_FALSE(pattern.hasMonth());
  EXPECT_EQ(0, pattern.positions().mm);
}

TEST(DateTimePatternTest, ShapeCheckOfValues) {
  // Either half-day marker fits a PM pattern, but only in upper case, while month names fit in
  // both cases. A space may pad the day, as in "12/ 1/1999", but leaving the digit out makes
  // "5-JAN-49" one character short.
  const struct {
    const char* pattern;
    const char* value;
    int fits;
  } cases[] = {
      {"DD-MON-YY", "05-jan-49", 1},
      {"DD-MON-YY", "05-JAN-49", 1},
      {"DD-MON-YY", "05-JNN-49", 0},
      {"DD-MON-YY", "32-JAN-49", 0},
      {"DD-MON-YY", "05/JAN/49", 0},
      {"DD-MON-YY", "5-JAN-49", 0},
      {"DD-MON-YY", "05-JAN-4x", 0},
      {"HH:MM:SS PM", "12:30:00 AM", 1},
      {"HH:MM:SS PM", "12:30:00 am", 0},
      {"HH:MM:SS PM", "24:00:00 PM", 0},
      {"HH:MM:SS PM", "12:60:00 PM", 0},
      {"MN/DD/YYYY", "13/01/1999", 0},
      {"MN/DD/YYYY", "00/01/1999", 0},
      {"MN/DD/YYYY", "12/ 1/1999", 1},
      {"YYYYMNDDHHMMSS", "19991231235959", 1},
      {"YYYYMNDDHHMMSS", "1999123123595", 0},
      {"MNDDY", "01011", 0},  // the stray 'Y' wants digits past the end
      // A month name element is any "M?N": the letter between is not read.
      {"DD-MXN-YY", "05-FEB-49", 1},
      {"DD-MMN-YY", "05-feb-49", 1},
      {"DD-MMN-YY", "05-12-49", 0},
  };
  for (const auto& c : cases) {
    DateTimePattern pattern;
    ASSERT_EQ(1, pattern.parse(c.pattern)) << c.pattern;
    EXPECT_EQ(c.fits, pattern.matchesShape(c.value, static_cast<int>(std::strlen(c.value))))
        << c.pattern << " / " << c.value;
  }
  DateTimePattern empty;
  // Both lengths are 0 here, so a comparison of lengths alone would wrongly accept the text.
  EXPECT_EQ(0, empty.matchesShape("", 0));
}

TEST(DateTimePatternTest, HalfDayMarkerMovesTheHour) {
  DateTimePattern pattern;
  ASSERT_EQ(1, pattern.parse("HH:MM PM"));
  // The marker in the value decides, not the PM in the pattern: 12 AM becomes hour 0, 12 PM stays
  // 12 and 01 PM becomes 13.
  const struct {
    const char* value;
    int hour;
    int minute;
  } cases[] = {{"12:30 AM", 0, 30}, {"12:30 PM", 12, 30}, {"01:15 PM", 13, 15}, {"11:59 AM", 11, 59}};
  for (const auto& c : cases) {
    DateTimeParts parts;
    ASSERT_EQ(1, pattern.extract(c.value, 8, 1, 50, 19, parts));
    EXPECT_EQ(c.hour, parts.hour) << c.value;
    EXPECT_EQ(c.minute, parts.minute) << c.value;
    // The round trip must restore the text, so hour 0 is written as 12 with AM although the
    // pattern says PM.
    EXPECT_EQ(c.value, pattern.render(parts));
  }
}

TEST(DateTimePatternTest, RenderWritesEachElement) {
  DateTimeParts parts;
  parts.year = 2049;
  parts.month = 1;
  parts.day = 5;
  parts.hour = 7;
  parts.minute = 8;
  parts.second = 9;
  const struct {
    const char* pattern;
    int year;
    const char* text;
  } cases[] = {
      {"DD-MON-YYYY", 2049, "05-jan-2049"},
      {"YYYYMNDDHHMMSS", 2049, "20490105070809"},
      {"YYYYMNDD", 5, "00050105"},
      {"YYYYMNDD", 500, "05000105"},
      {"YY/MN", 2005, "05/01"},
      {"YY/MN", 1999, "99/01"},
      {"YY/MN", 7, "07/01"},
      {"DD-MMN-YYYY", 2049, "05-jan-2049"},
  };
  for (const auto& c : cases) {
    DateTimePattern pattern;
    ASSERT_EQ(1, pattern.parse(c.pattern));
    // Only the year varies between rows: YYYY pads 5 to 0005, and YY keeps the last two digits, so
    // 2005 gives 05.
    parts.year = c.year;
    EXPECT_EQ(c.text, pattern.render(parts)) << c.pattern;
  }
  EXPECT_EQ("", DateTimePattern().render(parts));
}

TEST(DateTimePatternTest, ExtractReadsPartsAndChecksRanges) {
  DateTimePattern pattern;
  ASSERT_EQ(1, pattern.parse("DD-MON-YY"));
  DateTimeParts parts;
  ASSERT_EQ(1, pattern.extract("05-jan-49", 9, 1, 50, 19, parts));
  // 49 is below the cut-off 50, so the year is (19 + 1) * 100 + 49.
  EXPECT_EQ(2049, parts.year);
  EXPECT_EQ(1, parts.month);
  EXPECT_EQ(5, parts.day);
  // Without range checks the two-digit year stays as written.
  ASSERT_EQ(1, pattern.extract("05-JAN-50", 9, 0, 50, 19, parts));
  EXPECT_EQ(50, parts.year);
  EXPECT_EQ(0, pattern.extract("32-JAN-49", 9, 1, 50, 19, parts));
  // An unknown month name reads as month 0.
  ASSERT_EQ(1, pattern.extract("05-XYZ-49", 9, 1, 50, 19, parts));
  // Month 0 passes even with range checks on, so success does not prove that the month name was
  // known.
  EXPECT_EQ(0, parts.month);
  // A short text reads as if it ended there.
  ASSERT_EQ(1, pattern.extract("05", 2, 0, 50, 19, parts));
  EXPECT_EQ(5, parts.day);
  // The previous call left 2049 in parts, so 0 also shows that elements beyond the end of the text
  // are reset.
  EXPECT_EQ(0, parts.year);
}

class TwoDigitYearTest : public ::testing::Test {
 protected:
  // Errors raised during a test land in this fixture's own object, where the test can read them.
  void SetUp() override { FormatterErrorManager::makeCurrent(error_); }
  FormatterError error_;
};

TEST_F(TwoDigitYearTest, ExpandsByCutoffAndCentury) {
  const struct {
    int year;
    int cutoff;
    int expanded;
  } cases[] = {{30, 50, 2030}, {49, 50, 2049}, {50, 50, 1950}, {99, 50, 1999}, {0, 0, 1900}, {99, 100, 2099}};
  for (const auto& c : cases) {
    DateTimeParts parts;
    parts.year = c.year;
    ASSERT_EQ(1, expandTwoDigitYear(parts, c.cutoff, 19));
    EXPECT_EQ(c.expanded, parts.year) << c.year << " / " << c.cutoff;
  }
  DateTimeParts parts;
  parts.year = 100;
  EXPECT_EQ(0, expandTwoDigitYear(parts, 50, 19));
  // A year outside 0-99 fails without raising an error, so the caller has to report it.
  EXPECT_EQ(0, error_.number());
}

TEST_F(TwoDigitYearTest, BadCutoffRaises1070) {
  DateTimeParts parts;
  parts.year = 30;
  EXPECT_EQ(0, expandTwoDigitYear(parts, 101, 19));
  EXPECT_EQ(kFmtBadYearCutoff, error_.number());
  EXPECT_STREQ("Invalid year cut-off (101)", error_.text());
  // The year is unchanged on failure, so a caller can still quote it in a message.
  EXPECT_EQ(30, parts.year);
}

}  // namespace
