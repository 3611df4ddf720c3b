/*
 * Checks the Gregorian converter against known dates, mostly through tables of cases run in both
 * directions: date to Julian day, epoch seconds or day of the year, and back. Further tests pin
 * the carry and normalisation rules, the exact text of the dump, a transfer of the tables through
 * a buffer, and the limits of the integer reader. Nearly all go through one process-wide
 * converter, which they only read; the transfer test loads its data into a separate object.
 * Several expectations rest on value constructors normalising their fields.
 */
#include "tools/datetime/ZQTimeCvtr.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "tools/datetime/ZQDateTestValues.h"
#include "tools/datetime/ZQDateTime.h"
#include "tools/datetime/ZQDayYear.h"
#include "tools/datetime/ZQJulianDay.h"
#include "tools/misc/ZQADR.h"

namespace {

// The same object serves every test, so one that changed its epoch or tables would affect those
// that run after it.
ZQTimeCvtr& cvtr() { return ZQTimeCvtr::instance(); }

// 1900 and 2100 divide by 100 but not by 400, so February has 28 days; 2000 divides by 400 and has
// 29. Months below 1 have no days.
TEST(ZQTimeCvtrTest, MonthAndYearLengthsFollowTheGregorianLeapRule) {
  struct Case {
    int month, year, days;
  } cases[] = {
      {2, 1900, 28}, {2, 2000, 29}, {2, 1996, 29}, {2, 1999, 28},  {2, 2100, 28}, {14, 1999, 29},  // February 2000
      {0, 1999, 0},  {-3, 1999, 0}, {4, 2001, 30}, {12, 2001, 31}, {1, 2001, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.days, cvtr().daysInMonth(ZQMonth(c.month), ZQYear(c.year))) << c.month << "/" << c.year;
  }
  EXPECT_EQ(365, cvtr().daysInYear(ZQYear(1900)));
  EXPECT_EQ(366, cvtr().daysInYear(ZQYear(2000)));
  // The rule holds for negative years too: -100 is a century not divisible by 400, -400 is
  // divisible.
  EXPECT_TRUE(ZQYear(-4).isLeap());
  EXPECT_FALSE(ZQYear(-100).isLeap());
  EXPECT_TRUE(ZQYear(-400).isLeap());
}

TEST(ZQTimeCvtrTest, JulianDaysOfDatesAndBack) {
  ZQJulianDay jd(0.0);
  ASSERT_EQ(1, cvtr().dateToJulianDay(date(1970, 1, 1), jd));
  EXPECT_DOUBLE_EQ(2440587.5, jd.value());
  EXPECT_DOUBLE_EQ(2440587.5, ZQJulianDay().value());  // the default is the epoch
  ASSERT_EQ(1, cvtr().dateToJulianDay(date(2000, 1, 1), jd));
  // 30 years of 365 days plus the 7 leap days from 1972 to 1996 make 10957.
  EXPECT_DOUBLE_EQ(2440587.5 + 10957, jd.value());

  ZQDateTime noon;
  // The date alone is midnight, 2451544.5; adding 0.5 gives a whole Julian day, which is noon.
  ASSERT_EQ(1, cvtr().julianDayToDateTime(ZQJulianDay(jd.value() + 0.5), noon));
  EXPECT_EQ("01/01/2000 12:00:00", display(noon));

  // The dates cover the first day of the Gregorian calendar, both sides of the missing 29 February
  // 1900, a leap day, a year's end and a date long before the calendar began.
  const ZQMonthDayYear dates[] = {date(1582, 10, 15), date(1900, 2, 28),  date(1900, 3, 1),
                                  date(2000, 2, 29),  date(2024, 12, 31), date(1, 1, 1)};
  for (const ZQMonthDayYear& d : dates) {
    ZQMonthDayYear back;
    ASSERT_EQ(1, cvtr().dateToJulianDay(d, jd));
    ASSERT_EQ(1, cvtr().julianDayToDate(jd, back));
    EXPECT_EQ(0, back.compare(d)) << jd.value();
  }
}

// The numbers can be checked from Thursday, 1 January 1970: 10957 days later is 2 days past whole
// weeks, so 1 January 2000 is 4 + 2 = 6, Saturday.
TEST(ZQTimeCvtrTest, WeekDaysAndTheirNames) {
  struct Case {
    int y, m, d, weekDay;
  } cases[] = {
      {1970, 1, 1, 4}, {2000, 1, 1, 6}, {1900, 1, 1, 1}, {2024, 2, 29, 4}, {1969, 12, 28, 0},
  };
  for (const Case& c : cases) {
    int weekDay = -1;
    ASSERT_EQ(1, cvtr().dateToWeekDay(date(c.y, c.m, c.d), weekDay));
    EXPECT_EQ(c.weekDay, weekDay) << c.y << "-" << c.m << "-" << c.d;
  }
  // Epoch times inside a day belong to that day.
  int weekDay = -1;
  ASSERT_EQ(1, cvtr().epochToWeekDay(86399, weekDay));
  EXPECT_EQ(4, weekDay);
  // One second before the epoch is still Wednesday, so times before 1970 must round down to their
  // day, not toward zero.
  ASSERT_EQ(1, cvtr().epochToWeekDay(-1, weekDay));
  EXPECT_EQ(3, weekDay);

  ZQString name;
  EXPECT_EQ(1, cvtr().weekDayName(4, name));
  EXPECT_EQ("thu", std::string(name.data()));
  EXPECT_EQ(0, cvtr().weekDayName(7, name));
  EXPECT_EQ(4, cvtr().weekDayNumber(ZQString("thu")));
  EXPECT_EQ(0, cvtr().weekDayNumber(ZQString("sun")));
  EXPECT_EQ(-1, cvtr().weekDayNumber(ZQString("Thu")));
}

TEST(ZQTimeCvtrTest, MonthNamesAreExactLowerCase) {
  EXPECT_EQ(1, cvtr().monthNumber(ZQString("jan")));
  EXPECT_EQ(12, cvtr().monthNumber(ZQString("dec")));
  EXPECT_EQ(-1, cvtr().monthNumber(ZQString("JAN")));
  // The cast selects the constructor that takes a ZQString pointer; a string made from null must
  // match no month.
  EXPECT_EQ(-1, cvtr().monthNumber(ZQString(static_cast<const ZQString*>(nullptr))));
  ZQString name("kept");
  EXPECT_EQ(0, cvtr().monthName(13, name));
  // A failed lookup must leave the caller's string as it was.
  EXPECT_EQ("kept", std::string(name.data()));
  EXPECT_EQ(1, cvtr().monthName(2, name));
  EXPECT_EQ("feb", std::string(name.data()));
}

// 946684800 is 10957 days of 86400 seconds, and 12:34:56 adds 45296. The trip goes through a
// double Julian day, whose step at this size is about 40 microseconds, so whole seconds can be
// recovered.
TEST(ZQTimeCvtrTest, EpochSecondsAreSecondsSince1970Utc) {
  struct Case {
    long seconds;
    int y, mo, d, h, mi, s;
  } cases[] = {
      {0, 1970, 1, 1, 0, 0, 0},          {-1, 1969, 12, 31, 23, 59, 59},
      {946684800, 2000, 1, 1, 0, 0, 0},  {946730096, 2000, 1, 1, 12, 34, 56},
      {951782400, 2000, 2, 29, 0, 0, 0}, {2147483648L, 2038, 1, 19, 3, 14, 8},  // beyond 32 bits
  };
  for (const Case& c : cases) {
    const ZQDateTime expected = dateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
    std::time_t seconds = 0;
    ASSERT_EQ(1, cvtr().dateTimeToEpoch(expected, seconds));
    EXPECT_EQ(c.seconds, seconds) << display(expected);
    ZQDateTime back;
    ASSERT_EQ(1, cvtr().epochToDateTime(c.seconds, back));
    EXPECT_EQ(display(expected), display(back));
  }
  std::time_t seconds = 0;
  ASSERT_EQ(1, cvtr().dateToEpoch(date(2000, 1, 2), seconds));
  EXPECT_EQ(946771200, seconds);
  ZQMonthDayYear d;
  // The last second of 2 January must still give 2 January.
  ASSERT_EQ(1, cvtr().epochToDate(946771200 + 86399, d));
  EXPECT_EQ(0, d.compare(date(2000, 1, 2)));
}

// 1 March is day 31 + 28 + 1 = 60 in a common year and 61 in a leap year, so these cases show
// whether the right month table is used.
TEST(ZQTimeCvtrTest, DayOfYearBothWays) {
  struct Case {
    int y, m, d, dayOfYear;
  } cases[] = {
      {1999, 3, 1, 60}, {2000, 3, 1, 61}, {1999, 1, 1, 1}, {2000, 12, 31, 366}, {1999, 12, 31, 365},
  };
  for (const Case& c : cases) {
    ZQDayYear dayYear;
    ASSERT_EQ(1, cvtr().dateToDayYear(date(c.y, c.m, c.d), dayYear));
    EXPECT_EQ(c.dayOfYear, dayYear.day().value());
    EXPECT_EQ(c.y, dayYear.year().value());
    ZQMonthDayYear back;
    ASSERT_EQ(1, cvtr().dayYearToDate(dayYear, back));
    EXPECT_EQ(0, back.compare(date(c.y, c.m, c.d)));
  }
  // Days beyond the year's length carry into the next year.
  ZQDayYear carried(ZQDay(366), ZQYear(1999));
  // 1999 has 365 days, so day 366 leaves day 1 of 2000.
  EXPECT_EQ(1, carried.day().value());
  EXPECT_EQ(2000, carried.year().value());
  ZQString text;
  ASSERT_TRUE(ZQDayYear(ZQDay(32), ZQYear(1999)).asString(text));
  EXPECT_EQ("32/1999", std::string(text.data()));
}

// An exclusive range ends at base - 1, so 60 wraps to 0; an inclusive one ends at base, so 12
// stays and 13 becomes 1. The inclusive form suits months, which count from 1.
TEST(ZQTimeCvtrTest, CarryRules) {
  struct Case {
    int value, base;
    bool exclusive;
    int after, carried;
  } cases[] = {
      {59, 60, true, 59, 0},  {60, 60, true, 0, 1},      {121, 60, true, 1, 2},
      {-1, 60, true, 59, -1}, {-100, 60, true, -40, -1},  // one step only
      {12, 12, false, 12, 0}, {13, 12, false, 1, 1},     {24, 12, false, 12, 1},
      {0, 12, false, 0, 0},   {-1, 12, false, 11, -1},
  };
  for (const Case& c : cases) {
    int value = c.value;
    EXPECT_EQ(c.carried, cvtr().carry(value, c.base, c.exclusive)) << c.value;
    EXPECT_EQ(c.after, value) << c.value;
  }
}

TEST(ZQTimeCvtrTest, NormalisationCarriesOutOfRangeFields) {
  ZQHour h(25);
  ZQMinute m(61);
  ZQSecond s(61);
  EXPECT_EQ(1, cvtr().normalizeTime(h, m, s));
  EXPECT_EQ(2, h.value());
  EXPECT_EQ(2, m.value());
  EXPECT_EQ(1, s.value());

  // Month 14 is February of the next year; day 35 of it runs into March.
  ZQMonthDayYear carried = date(1999, 14, 35);
  // February 2000 has 29 days, so day 35 leaves 6 in March.
  EXPECT_EQ(0, carried.compare(date(2000, 3, 6)));
  EXPECT_EQ(2000, carried.year().value());
  EXPECT_EQ(3, carried.month().value());
  EXPECT_EQ(6, carried.day().value());

  EXPECT_EQ("01/01/2000 00:00:00", display(dateTime(1999, 12, 31, 23, 59, 60)));
  // 47:59:60 carries up to 48 hours, which is 2 days; 30 February less 29 days is 1 March.
  EXPECT_EQ("03/01/2000 00:00:00", display(dateTime(2000, 2, 28, 47, 59, 60)));
  EXPECT_EQ("01/01/1970 00:00:00", display(dateTime(1969, 12, 31, 0, 0, 86400)));

  // Extreme values neither hang nor overflow.
  const ZQDateTime extreme = dateTime(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
  // Only the ranges are checked, not an exact date, because a year past INT_MAX is clamped.
  const ZQMonthDayYear& d = extreme.date();
  EXPECT_GE(d.month().value(), 1);
  EXPECT_LE(d.month().value(), 12);
  EXPECT_LE(d.day().value(), 31);
  EXPECT_LT(extreme.time().hour().value(), 24);
}

// The numerator 45296.0 must be a double, since an integer division by 86400 would give 0.
TEST(ZQTimeCvtrTest, DayFractionsRoundToTheSecond) {
  struct Case {
    double fraction;
    const char* time;
  } cases[] = {
      {0.0, "00:00:00"},       {0.5, "12:00:00"}, {-0.25, "18:00:00"}, {45296.0 / 86400, "12:34:56"},
      {0.9999999, "00:00:00"},  // 23:59:60 wraps
  };
  for (const Case& c : cases) {
    ZQString text;
    ASSERT_TRUE(ZQTime(c.fraction).asDisplayString(text));
    EXPECT_EQ(c.time, std::string(text.data())) << c.fraction;
  }
  EXPECT_DOUBLE_EQ(0.5, ZQTime(ZQHour(12), ZQMinute(0), ZQSecond(0)).dayFraction());
  EXPECT_EQ(45296, ZQTime(ZQHour(12), ZQMinute(34), ZQSecond(56)).secondsOfDay());
}

TEST(ZQTimeCvtrTest, DumpAndTransferOfTheTables) {
  std::ostringstream dumped;
  ASSERT_TRUE(cvtr().dump(dumped));
  // The text is compared exactly. Both month tables start with a 0 so that January sits at index
  // 1, and the epoch 2440587.5 appears with the stream's default six significant digits.
  EXPECT_EQ(
      "hrsPerDay:   24\nminsPerDay:  1440\nminsPerHour: 60\nsecsPerDay:  86400\n"
      "secsPerHour: 3600\nsecsPerMin:  60\n"
      "daysPerMonth: 0 31 28 31 30 31 30 31 31 30 31 30 31\n"
      "leapDaysPerMonth: 0 31 29 31 30 31 30 31 31 30 31 30 31\n"
      "epochJulianDay: 2.44059e+06\n"
      "monthNames:  jan feb mar apr may jun jul aug sep oct nov dec\n"
      "dayNames:  sun mon tue wed thu fri sat\n",
      dumped.str());

  ZQADR adr(1024);
  adr.setDirection(ZQADR::kWriting);
  ASSERT_TRUE(cvtr().transfer(adr));
  // Six unit constants, the epoch, two tables of 13 entries, and two items for each of the 12
  // month and 7 day names: 71 in all.
  EXPECT_EQ(6u + 1 + 26 + 12 * 2 + 7 * 2, adr.count());
  // Not initialised, so its tables are empty and a matching dump can only come from the transfer.
  ZQTimeCvtr copy;
  adr.setDirection(ZQADR::kReading);
  // Reading has to start again at the first item written.
  adr.rewind();
  ASSERT_TRUE(copy.transfer(adr));
  std::ostringstream copied;
  ASSERT_TRUE(copy.dump(copied));
  EXPECT_EQ(dumped.str(), copied.str());
  EXPECT_FALSE(copy.transfer(adr));  // nothing left to read
}

TEST(ZQTimeCvtrTest, FreeWidthIntegers) {
  int value = -1;
  std::istringstream spaced("  42x");
  ASSERT_TRUE(ZQTimeCvtrAbs::getInt(spaced, value));
  EXPECT_EQ(42, value);
  EXPECT_EQ('x', spaced.peek());

  std::istringstream signedText("-5");
  EXPECT_FALSE(ZQTimeCvtrAbs::getInt(signedText, value));
  EXPECT_TRUE(signedText.fail());

  std::istringstream tooBig("2147483648");
  EXPECT_FALSE(ZQTimeCvtrAbs::getInt(tooBig, value));
  // 2147483648 is one more than INT_MAX; the failed read leaves the 42 from before.
  EXPECT_EQ(42, value);

  // Exactly 29 digits are still accepted, because the character after them is not a digit; one
  // more fails below.
  std::string digits(29, '0');
  digits += '/';
  std::istringstream longest(digits);
  EXPECT_TRUE(ZQTimeCvtrAbs::getInt(longest, value));
  EXPECT_EQ(0, value);

  std::istringstream tooLong(std::string(30, '1'));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ZQTimeCvtrAbs::getInt(tooLong, value));
  EXPECT_EQ("ZQTimeCvtrAbs::getInt() failed: reached internal limit of30 chars\n",
            testing::internal::GetCapturedStderr());
  EXPECT_TRUE(tooLong.fail());
}

}  // namespace
