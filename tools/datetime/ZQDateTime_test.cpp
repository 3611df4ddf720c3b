/*
 * Checks ZQDateTime through its text forms, result codes, normalisation, ordering, hash and
 * transfer, mostly by comparing display text. The plain tests need no clock, while the fixture
 * swaps a fixed one into ZQTimeCvtr and lets its tests set TZ. Both settings are process-wide, so
 * TearDown puts them back for the tests that follow.
 */
#include "tools/datetime/ZQDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/datetime/ZQDateTestValues.h"
#include "tools/datetime/ZQTimeCvtr.h"
#include "tools/misc/ZQADR.h"
#include "tools/misc/ZQString.h"

namespace {

TEST(ZQDateTimeTest, TextFormsOfTheDefaultAndOfShortYears) {
  EXPECT_EQ("01/01/1970 00:00:00", display(ZQDateTime()));
  EXPECT_EQ("19700101000000", compact(ZQDateTime()));

  // The year is not padded, so such a value cannot be read back.
  const ZQDateTime early = dateTime(999, 3, 4, 5, 6, 7);
  // Three year digits make this 13 characters, one short of the 14 that fromString asks for, hence
  // -1 below.
  EXPECT_EQ("9990304050607", compact(early));
  EXPECT_EQ("03/04/999 05:06:07", display(early));
  ZQDateTime value;
  EXPECT_EQ(-1, value.fromString(ZQString(compact(early).c_str())));
}

TEST(ZQDateTimeTest, FromStringResultCodes) {
  struct Case {
    const char* text;
    int result;
    const char* after;
  } cases[] = {
      {"19991231235959", 0, "12/31/1999 23:59:59"},
      {"1999123123595", -1, "05/06/2001 07:08:09"},    // 13 characters: nothing changes
      {"199912312359590", -1, "05/06/2001 07:08:09"},  // 15 characters
      {"20000230120000", -16, "02/01/2000 07:08:09"},  // the time is not touched
      {"20001301120000", -15, "01/06/2000 07:08:09"},
      {"abcd0101120000", -17, "05/06/1970 07:08:09"},
      {"19991231250000", -18, "12/31/1999 00:08:09"},
      {"19991231236000", -19, "12/31/1999 23:00:09"},
      {"19991231235960", -20, "12/31/1999 23:59:00"},
  };
  for (const Case& c : cases) {
    // A fresh start value for each case, with no unit at its default, shows which units a failure
    // kept, replaced or reset: month 13 falls back to 1 while day 6 stays.
    ZQDateTime value = dateTime(2001, 5, 6, 7, 8, 9);
    EXPECT_EQ(c.result, value.fromString(ZQString(c.text))) << c.text;
    EXPECT_EQ(c.after, display(value)) << c.text;
  }
}

TEST(ZQDateTimeTest, ConstructionNormalisesTheWholeValue) {
  EXPECT_EQ("01/01/2000 00:00:00", display(dateTime(1999, 12, 31, 23, 59, 60)));
  const ZQDateTime joined(ZQMonthDayYear(ZQYear(2000), ZQMonth(2), ZQDay(29)),
                          ZQTime(ZQHour(23), ZQMinute(59), ZQSecond(59)));
  EXPECT_EQ("02/29/2000 23:59:59", display(joined));
}

TEST(ZQDateTimeTest, StreamFormsReadBack) {
  const ZQDateTime original = dateTime(2024, 2, 29, 13, 5, 9);
  ZQDateTime value;
  ASSERT_TRUE(value.fromCompactString(ZQString(compact(original).c_str())));
  EXPECT_EQ(0, value.compare(original));
  value = ZQDateTime();
  ASSERT_TRUE(value.fromDisplayString(ZQString(display(original).c_str())));
  EXPECT_EQ(0, value.compare(original));
  // Display reading takes a leading blank and single digits.
  ASSERT_TRUE(value.fromDisplayString(ZQString(" 2/29/2024 13:5:9")));
  EXPECT_EQ(0, value.compare(original));
  // A date alone fails, since the time part finds nothing left to read.
  EXPECT_FALSE(value.fromDisplayString(ZQString("02/29/2024")));
  EXPECT_FALSE(value.fromCompactString(ZQString("20240229")));
}

TEST(ZQDateTimeTest, CompareHashAndTransfer) {
  const ZQDateTime a = dateTime(2000, 1, 1, 12, 0, 0);
  EXPECT_LT(a.compare(dateTime(2000, 1, 2, 0, 0, 0)), 0);
  EXPECT_GT(a.compare(dateTime(2000, 1, 1, 11, 59, 59)), 0);
  // Second 60 is carried on construction, so 11:59:60 is stored as 12:00:00 and compares equal.
  EXPECT_EQ(0, a.compare(dateTime(2000, 1, 1, 11, 59, 60)));
  EXPECT_EQ(1u * 2000u * 1u + 12u, a.hash());

  ZQADR adr(64);
  adr.setDirection(ZQADR::kWriting);
  ZQDateTime sent = a;
  ASSERT_TRUE(sent.transfer(adr));
  adr.setDirection(ZQADR::kReading);
  // Reading has to start where writing did, at the front of the same buffer.
  adr.rewind();
  ZQDateTime back;
  ASSERT_TRUE(back.transfer(adr));
  EXPECT_EQ(0, back.compare(a));
}

// "Now" comes from a fixed clock; the time zone from TZ.
class ZQDateTimeNowTest : public testing::Test {
 protected:
  static std::time_t fixedClock() { return 946730096; }  // 2000-01-01 12:34:56 UTC

  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz = tz != nullptr;
    // Copied, because the pointer from getenv may not outlive the setenv calls in the tests.
    if (hadTz) savedTz = tz;
    formerClock = ZQTimeCvtr::setClock(fixedClock);
  }
  void TearDown() override {
    ZQTimeCvtr::setClock(formerClock);
    if (hadTz) {
      setenv("TZ", savedTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // Makes the C library take up the restored TZ at once.
    tzset();
  }

  ZQTimeCvtr::Clock formerClock = nullptr;
  bool hadTz = false;
  std::string savedTz;
};

TEST_F(ZQDateTimeNowTest, UniversalAndLocalTime) {
  // EST5 lies five hours behind UTC, so 12:34:56 becomes 07:34:56.
  setenv("TZ", "EST5", 1);
  ZQDateTime value;
  ASSERT_TRUE(value.setNow(0));
  EXPECT_EQ("01/01/2000 12:34:56", display(value));
  ASSERT_TRUE(value.setNow(1));
  EXPECT_EQ("01/01/2000 07:34:56", display(value));

  ZQMonthDayYear today;
  ZQTime now;
  // NZT-13 is thirteen hours ahead: 12:34:56 becomes 25:34:56, which is 01:34:56 on the next day.
  setenv("TZ", "NZT-13", 1);  // already 2 January there
  ASSERT_TRUE(today.setToday(1));
  ASSERT_TRUE(now.setNow(1));
  ZQString text;
  ASSERT_TRUE(today.asDisplayString(text));
  EXPECT_EQ("01/02/2000", std::string(text.data()));
  ASSERT_TRUE(now.asDisplayString(text));
  EXPECT_EQ("01:34:56", std::string(text.data()));
}

TEST_F(ZQDateTimeNowTest, TheSystemClockIsRestored) {
  ZQTimeCvtr::setClock(nullptr);
  ZQDateTime value;
  ASSERT_TRUE(value.setNow(0));
  // The fixed clock would give exactly 2000, so a later year proves that the system clock
  // answered.
  EXPECT_GT(value.date().year().value(), 2000);
}

}  // namespace
