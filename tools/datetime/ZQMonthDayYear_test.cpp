/*
 * Checks the time units, the date and the time of day through their public text, comparison and
 * transfer functions. Table-driven cases start from a known value, so an expected result also
 * shows which units a failed parse left alone. Stream reading is expected to carry out-of-range
 * values, and fromString to refuse them with a code.
 */
#include "tools/datetime/ZQMonthDayYear.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/datetime/ZQDateTestValues.h"
#include "tools/datetime/ZQTime.h"
#include "tools/misc/ZQADR.h"
#include "tools/misc/ZQString.h"

namespace {

// Units start at 1, not 0, and their plain text has no padding.
TEST(ZQTimeUnitTest, DefaultsAndPlainText) {
  EXPECT_EQ(1, ZQHour().value());
  EXPECT_EQ(1, ZQYear().value());
  EXPECT_EQ(12, ZQMonth::December.value());
  ZQString text("kept");
  ASSERT_TRUE(ZQMinute(7).asString(text));
  EXPECT_EQ("7", std::string(text.data()));
  EXPECT_EQ(-3, ZQSecond(2).compare(ZQSecond(5)));
}

TEST(ZQTimeUnitTest, FixedWidthReading) {
  struct Case {
    const char* text;
    bool accepted;
    int value;
    bool streamFailed;
  } cases[] = {
      {"07", true, 7, false},  {"13", false, 13, false},  // out of range: stored, stream intact
      {"00", false, 0, false}, {"1a", false, 0, true},    // a non-digit fails the stream
      {"1", false, 0, true},
  };
  for (const Case& c : cases) {
    // Starting from 5, which no case expects, shows that a refused read still overwrites the
    // value.
    ZQMonth month(5);
    std::istringstream is(c.text);
    EXPECT_EQ(c.accepted, month.readFixed(is)) << c.text;
    EXPECT_EQ(c.value, month.value()) << c.text;
    EXPECT_EQ(c.streamFailed, is.fail()) << c.text;
  }
  ZQYear year;
  // A year takes four digits, so the trailing x is never reached.
  EXPECT_TRUE(year.fromString(ZQString("0999x")));
  EXPECT_EQ(999, year.value());
  ZQHour hour;
  EXPECT_FALSE(hour.fromString(ZQString("24")));
  // The free form skips the blank and applies no range check, so the 24 refused just above is
  // stored here.
  EXPECT_TRUE(hour.fromFreeString(ZQString(" 24")));
  EXPECT_EQ(24, hour.value());
}

// Name lookup is case-sensitive, and a failed lookup in either direction leaves its target
// unchanged.
TEST(ZQTimeUnitTest, MonthNames) {
  ZQMonth month(3);
  EXPECT_FALSE(month.fromName(ZQString("Jan")));
  EXPECT_EQ(3, month.value());
  EXPECT_TRUE(month.fromName(ZQString("jan")));
  EXPECT_EQ(1, month.value());
  ZQString name("kept");
  EXPECT_FALSE(ZQMonth(0).name(name));
  EXPECT_EQ("kept", std::string(name.data()));
  ASSERT_TRUE(ZQMonth(12).name(name));
  EXPECT_EQ("dec", std::string(name.data()));
}

TEST(ZQMonthDayYearTest, TextFormsDoNotPadTheYear) {
  EXPECT_EQ("19700101", compact(ZQMonthDayYear()));
  EXPECT_EQ("990102", compact(date(99, 1, 2)));
  EXPECT_EQ("01/02/99", display(date(99, 1, 2)));
  EXPECT_EQ("12/31/1999", display(date(1999, 12, 31)));
}

// Parsing runs year, month, day and stops at the first bad unit. With 2001-05-09 as the start, a
// month of 5 or a day of 9 in the expected values marks a unit that was not reached.
TEST(ZQMonthDayYearTest, FromStringResultCodes) {
  struct Case {
    const char* text;
    int result;
    int y, m, d;
  } cases[] = {
      {"20000229", 0, 2000, 2, 29},  {"19990229", -16, 1999, 2, 1},  // no 29 February in 1999
      {"19000229", -16, 1900, 2, 1}, {"19990431", -16, 1999, 4, 1}, {"19990100", -16, 1999, 1, 1},
      {"19991301", -15, 1999, 1, 9},                                                              // the day is not read
      {"1999a101", -15, 1999, 1, 9}, {"19x90101", -17, 1970, 5, 9}, {"1999011", -2, 2001, 5, 9},  // nothing changes
      {"199901011", -2, 2001, 5, 9},
  };
  for (const Case& c : cases) {
    ZQMonthDayYear d = date(2001, 5, 9);
    EXPECT_EQ(c.result, d.fromString(ZQString(c.text))) << c.text;
    EXPECT_EQ(c.y, d.year().value()) << c.text;
    EXPECT_EQ(c.m, d.month().value()) << c.text;
    EXPECT_EQ(c.d, d.day().value()) << c.text;
  }
}

TEST(ZQMonthDayYearTest, StreamReadersNormalise) {
  ZQMonthDayYear d;
  EXPECT_TRUE(d.fromDisplayString(ZQString(" 7/4/1999")));
  EXPECT_EQ("07/04/1999", display(d));
  // The separator may be a character other than a slash.
  EXPECT_TRUE(d.fromDisplayString(ZQString("01-02-1999")));
  EXPECT_EQ("01/02/1999", display(d));

  // The text ends before the second separator, so extracting it fails the stream.
  std::istringstream partial("7/4");
  EXPECT_FALSE(d.readDisplay(partial));
  EXPECT_TRUE(partial.fail());

  // Well-formed digit groups out of range are carried, not refused.
  EXPECT_TRUE(d.fromCompactString(ZQString("19991332")));
  // Month 13 of 1999 becomes January 2000, and day 32 of that January becomes 1 February.
  EXPECT_EQ("20000201", compact(d));
  // One digit is left for the day, which needs two; in the next text the x spoils the month group.
  EXPECT_FALSE(d.fromCompactString(ZQString("1999123")));
  EXPECT_FALSE(d.fromCompactString(ZQString("1999x231")));
}

TEST(ZQMonthDayYearTest, CompareHashAndTransfer) {
  EXPECT_EQ(-1, date(1999, 12, 31).compare(date(2000, 1, 1)));
  EXPECT_EQ(1, date(2000, 2, 1).compare(date(2000, 1, 31)));
  // Within one month the result is the day difference, 1 - 31, not just a sign.
  EXPECT_EQ(-30, date(2000, 1, 1).compare(date(2000, 1, 31)));
  EXPECT_EQ(31u * 1999u * 12u, date(1999, 12, 31).hash());

  ZQADR adr(64);
  adr.setDirection(ZQADR::kWriting);
  ASSERT_TRUE(date(1999, 12, 31).transfer(adr));
  ASSERT_TRUE(ZQTime(ZQHour(23), ZQMinute(58), ZQSecond(57)).transfer(adr));
  // Three units of the date and three of the time make six entries.
  EXPECT_EQ(6u, adr.count());
  adr.setDirection(ZQADR::kReading);
  // Reading must start again at the first entry, and in the order of writing: date, then time.
  adr.rewind();
  ZQMonthDayYear d;
  ZQTime t;
  ASSERT_TRUE(d.transfer(adr));
  ASSERT_TRUE(t.transfer(adr));
  EXPECT_EQ("12/31/1999", display(d));
  EXPECT_EQ(0, t.compare(ZQTime(ZQHour(23), ZQMinute(58), ZQSecond(57))));
  // The six entries are used up, so a further read fails.
  EXPECT_FALSE(d.transfer(adr));
}

TEST(ZQTimeTest, DefaultsSettersAndTextForms) {
  ZQTime t;
  ZQString text;
  ASSERT_TRUE(t.asDisplayString(text));
  EXPECT_EQ("00:00:00", std::string(text.data()));
  // 75 seconds become 00:01:15 at once; setting the minute to 59 then replaces the carried 1,
  // giving 00:59:15.
  t.setSecond(ZQSecond(75));
  t.setMinute(ZQMinute(59));
  ASSERT_TRUE(t.asCompactString(text));
  EXPECT_EQ("005915", std::string(text.data()));
  t.setHour(ZQHour(25));  // a whole-day carry is dropped
  ASSERT_TRUE(t.asDisplayString(text));
  EXPECT_EQ("01:59:15", std::string(text.data()));

  EXPECT_TRUE(t.fromDisplayString(ZQString("7:5:61")));
  // 61 seconds carry one minute: 7:5:61 becomes 07:06:01.
  ASSERT_TRUE(t.asDisplayString(text));
  EXPECT_EQ("07:06:01", std::string(text.data()));
  // The 60th second carries through minute and hour to 24:00:00, whose whole day is dropped.
  EXPECT_TRUE(t.fromCompactString(ZQString("235960")));
  ASSERT_TRUE(t.asDisplayString(text));
  EXPECT_EQ("00:00:00", std::string(text.data()));
  EXPECT_FALSE(t.fromDisplayString(ZQString("12:30")));
}

// The time starts at 09:09:09, so a 9 in the expected values marks a unit that was not reached,
// and a 0 in the failing unit its reset.
TEST(ZQTimeTest, FromStringResultCodes) {
  struct Case {
    const char* text;
    int result;
    int h, m, s;
  } cases[] = {
      {"235959", 0, 23, 59, 59}, {"240000", -18, 0, 9, 9}, {"126000", -19, 12, 0, 9}, {"123460", -20, 12, 34, 0},
      {"12x400", -19, 12, 0, 9}, {"1234", -3, 9, 9, 9},    {"1234567", -3, 9, 9, 9},
  };
  for (const Case& c : cases) {
    ZQTime t(ZQHour(9), ZQMinute(9), ZQSecond(9));
    EXPECT_EQ(c.result, t.fromString(ZQString(c.text))) << c.text;
    EXPECT_EQ(c.h, t.hour().value()) << c.text;
    EXPECT_EQ(c.m, t.minute().value()) << c.text;
    EXPECT_EQ(c.s, t.second().value()) << c.text;
  }
}

TEST(ZQTimeTest, CompareOrdersByHourMinuteSecond) {
  const ZQTime a(ZQHour(10), ZQMinute(30), ZQSecond(0));
  EXPECT_EQ(-2, a.compare(ZQTime(ZQHour(12), ZQMinute(0), ZQSecond(0))));
  // Equal hours leave the minutes to decide, 30 - 25; the 59 seconds have no influence.
  EXPECT_EQ(5, a.compare(ZQTime(ZQHour(10), ZQMinute(25), ZQSecond(59))));
  // The constructor normalises 10:29:60 to 10:30:00, hence equality.
  EXPECT_EQ(0, a.compare(ZQTime(ZQHour(10), ZQMinute(29), ZQSecond(60))));
  EXPECT_EQ(40u, a.hash());
}

}  // namespace
