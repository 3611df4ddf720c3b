/*
 * Supplies the arithmetic that time converters share: carrying overflowing fields, splitting day
 * fractions, and composing conversions that meet at a Julian day. Steps that need month tables,
 * names, an epoch or a clock are stubs here that report failure; a derived converter overrides
 * them, and the composed conversions reach them by virtual calls, stopping at the first that does
 * not return 1. Time normalises from seconds upward and hands its day carry to the date, which
 * settles the month before the days. Sums are kept in 64 bits and clamped to int when stored.
 */
#include "tools/datetime/ZQTimeCvtrAbs.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/datetime/ZQDateTime.h"
#include "tools/datetime/ZQDayYear.h"
#include "tools/datetime/ZQJulianDay.h"

namespace {

// Most digits a free-width number may have; one more fails the read.
const std::size_t kMaxIntDigits = 29;
// A Gregorian 400-year cycle: adding it to a date keeps month and day.
const long long kDaysPer400Years = 146097;

// The carry rule on a 64-bit value, so that adding a carry to the next unit
// never overflows.
long long carryWide(long long& value, long long base, bool exclusive) {
  if (base <= 0) return 0;
  // A negative value moves up by one base only and may stay negative: -100 in base 60 becomes -40
  // with a carry of -1.
  if (value < 0) {
    value += base;
    return -1;
  }
  long long carried = 0;
  if (exclusive) {
    carried = value / base;
  } else if (value > base) {
    // Subtracting 1 first keeps an exact multiple at the top of the range: 24 in base 12 carries
    // 23 / 12 = 1 and leaves 12, not 0.
    carried = (value - 1) / base;
  }
  value -= carried * base;
  return carried;
}

}  // namespace

int ZQTimeCvtrAbs::init() { return 1; }

double ZQTimeCvtrAbs::epochJulianDay() const { return 0.0; }

int ZQTimeCvtrAbs::setEpochJulianDay(double) { return 0; }

int ZQTimeCvtrAbs::daysInMonth(const ZQMonth&, const ZQYear&) const { return 0; }

// Needs no month table and is positive for any year, so the loop in normalizeYearDay() makes
// progress even without a derived converter.
int ZQTimeCvtrAbs::daysInYear(const ZQYear& year) const { return year.isLeap() ? 366 : 365; }

int ZQTimeCvtrAbs::secondsOfDay(const ZQHour&, const ZQMinute&, const ZQSecond&) const { return 0; }

// Truncation toward zero gives all three parts the sign of the fraction; normalizeTime() then
// turns negative parts into a time of day. For -0.25 the hours are -6, which become 18.
int ZQTimeCvtrAbs::timeFromDayFraction(double fraction, ZQHour& hour, ZQMinute& minute, ZQSecond& second) const {
  if (!std::isfinite(fraction)) return 0;
  double x = hoursPerDay() * fraction;
  const double hours = std::trunc(x);
  x = minutesPerHour() * (x - hours);
  const double minutes = std::trunc(x);
  x = secondsPerMinute() * (x - minutes);
  // Rounding can yield 60 seconds: 0.9999999 splits into 23, 59 and 59.99, so even a fraction
  // below 1 needs the normalisation that follows.
  const double seconds = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
  hour = ZQHour(truncToInt(hours));
  minute = ZQMinute(truncToInt(minutes));
  second = ZQSecond(truncToInt(seconds));
  normalizeTime(hour, minute, second);
  return 1;
}

// The unit constants are doubles, so no division here is an integer one.
double ZQTimeCvtrAbs::dayFraction(const ZQHour& hour, const ZQMinute& minute, const ZQSecond& second) const {
  return hour.value() / hoursPerDay() + minute.value() / minutesPerDay() + second.value() / secondsPerDay();
}

int ZQTimeCvtrAbs::carry(int& value, int base, bool exclusive) const {
  long long wide = value;
  const long long carried = carryWide(wide, base, exclusive);
  value = clampToInt(wide);
  return clampToInt(carried);
}

int ZQTimeCvtrAbs::normalizeDayYear(ZQDayYear& dayYear) const {
  return normalizeYearDay(dayYear.myYear, dayYear.myDay);
}

int ZQTimeCvtrAbs::normalizeYearDay(ZQYear& year, ZQDay& day) const {
  long long days = day.value();
  long long years = year.value();
  // Whole 400-year cycles go first, so the loop below walks at most some 400 years even for
  // INT_MAX days. The - 1 keeps the remainder at 1 or more: day 146098 becomes day 1, 400 years
  // on.
  if (days > kDaysPer400Years) {
    const long long cycles = (days - 1) / kDaysPer400Years;
    days -= cycles * kDaysPer400Years;
    years += 400 * cycles;
  }
  for (;;) {
    const int length = daysInYear(ZQYear(clampToInt(years)));
    if (days <= length) break;
    days -= length;
    ++years;
  }
  year = ZQYear(clampToInt(years));
  day = ZQDay(clampToInt(days));
  return 1;
}

int ZQTimeCvtrAbs::normalizeMonth(ZQYear& year, ZQMonth& month) const {
  long long months = month.value();
  // The call reduces months through its reference while its result moves the year: month 14 of
  // 1999 becomes month 2 of 2000. Month 0 stays 0.
  const long long years = year.value() + carryWide(months, static_cast<long long>(monthsPerYear()), false);
  year = ZQYear(clampToInt(years));
  month = ZQMonth(clampToInt(months));
  return 1;
}

int ZQTimeCvtrAbs::normalizeDateTime(ZQDateTime& dateTime) const {
  ZQDay& day = dateTime.myDate.myDay;
  ZQTime& time = dateTime.myTime;
  return normalizeDateTime(dateTime.myDate.myYear, dateTime.myDate.myMonth, day, time.myHour, time.myMinute,
                           time.mySecond);
}

int ZQTimeCvtrAbs::normalizeDateTime(ZQYear& year, ZQMonth& month, ZQDay& day, ZQHour& hour, ZQMinute& minute,
                                     ZQSecond& second) const {
  // The time goes first because its day carry, which can be negative, must be in the day before
  // the date is settled.
  const long long days = normalizeTime(hour, minute, second);
  day = ZQDay(clampToInt(day.value() + days));
  return normalizeDate(year, month, day);
}

int ZQTimeCvtrAbs::normalizeDate(ZQMonthDayYear& date) const {
  return normalizeDate(date.myYear, date.myMonth, date.myDay);
}

// Steps through the months, asking daysInMonth() for the length in the year reached so far, so
// that leap Februaries count. Days of 0 or below are not borrowed from the month before.
int ZQTimeCvtrAbs::normalizeDate(ZQYear& year, ZQMonth& month, ZQDay& day) const {
  normalizeMonth(year, month);
  long long years = year.value();
  int months = month.value();
  long long days = day.value();
  for (;;) {
    // From a month of 1 to 12, a whole cycle lands on the same month and day and can be cut out;
    // otherwise INT_MAX days would take millions of passes.
    if (months >= 1 && days > kDaysPer400Years) {
      const long long cycles = (days - 1) / kDaysPer400Years;
      days -= cycles * kDaysPer400Years;
      years += 400 * cycles;
    }
    const int length = daysInMonth(ZQMonth(months), ZQYear(clampToInt(years)));
    if (days <= length) break;
    // With a length of 0 the days would never shrink and the loop would not end. A month below 1
    // may go on, since stepping it up reaches January.
    if (length <= 0 && months >= 1) break;  // no calendar to carry by
    days -= length;
    if (months == ZQMonth::December.value()) {
      months = ZQMonth::January.value();
      ++years;
    } else {
      ++months;
    }
  }
  year = ZQYear(clampToInt(years));
  month = ZQMonth(months);
  day = ZQDay(clampToInt(days));
  return 1;
}

int ZQTimeCvtrAbs::normalizeTime(ZQTime& time) const {
  normalizeTime(time.myHour, time.myMinute, time.mySecond);
  return 1;
}

int ZQTimeCvtrAbs::normalizeTime(ZQHour& hour, ZQMinute& minute, ZQSecond& second) const {
  long long seconds = second.value();
  // Each call reduces its own unit and passes the excess up, so the order matters. For 25:61:61,
  // seconds leave 1, minutes 62 leave 2, hours 26 leave 2, and 1 day is returned.
  long long minutes = minute.value() + carryWide(seconds, static_cast<long long>(secondsPerMinute()), true);
  long long hours = hour.value() + carryWide(minutes, static_cast<long long>(minutesPerHour()), true);
  const long long days = carryWide(hours, static_cast<long long>(hoursPerDay()), true);
  second = ZQSecond(clampToInt(seconds));
  minute = ZQMinute(clampToInt(minutes));
  hour = ZQHour(clampToInt(hours));
  return clampToInt(days);
}

int ZQTimeCvtrAbs::dateToJulianDay(const ZQMonthDayYear&, ZQJulianDay&) const { return 0; }

int ZQTimeCvtrAbs::julianDayToDate(const ZQJulianDay&, ZQMonthDayYear&) const { return 0; }

int ZQTimeCvtrAbs::dateTimeToJulianDay(const ZQDateTime& dateTime, ZQJulianDay& jd) const {
  ZQJulianDay day;
  if (dateToJulianDay(dateTime.date(), day) != 1) return 0;
  const ZQTime& time = dateTime.time();
  // A date starts at midnight, a Julian day ending in .5, so the fraction since midnight is simply
  // added: 2451544.5 + 0.5 is noon on 1 January 2000.
  jd.setValue(day.value() + dayFraction(time.hour(), time.minute(), time.second()));
  return 1;
}

int ZQTimeCvtrAbs::julianDayToDateTime(const ZQJulianDay& jd, ZQDateTime& dateTime) const {
  ZQMonthDayYear date;
  if (julianDayToDate(jd, date) != 1) return 0;
  // A Julian day begins at noon, so its fraction is shifted back half a day.
  const double value = jd.value();
  ZQHour hour(0);
  ZQMinute minute(0);
  ZQSecond second(0);
  // Midnight (.5) gives 0 and noon (.0) gives -0.5, which timeFromDayFraction() wraps to 12:00:00.
  if (timeFromDayFraction(value - std::trunc(value) - 0.5, hour, minute, second) != 1) return 0;
  dateTime = ZQDateTime(date, ZQTime(hour, minute, second));
  return 1;
}

int ZQTimeCvtrAbs::epochToJulianDay(std::time_t, ZQJulianDay&) const { return 0; }

int ZQTimeCvtrAbs::julianDayToEpoch(const ZQJulianDay&, std::time_t&) const { return 0; }

int ZQTimeCvtrAbs::dateToEpoch(const ZQMonthDayYear& date, std::time_t& seconds) const {
  ZQJulianDay jd;
  return dateToJulianDay(date, jd) == 1 ? julianDayToEpoch(jd, seconds) : 0;
}

int ZQTimeCvtrAbs::epochToDate(std::time_t seconds, ZQMonthDayYear& date) const {
  ZQJulianDay jd;
  return epochToJulianDay(seconds, jd) == 1 ? julianDayToDate(jd, date) : 0;
}

int ZQTimeCvtrAbs::dateTimeToEpoch(const ZQDateTime& dateTime, std::time_t& seconds) const {
  ZQJulianDay jd;
  return dateTimeToJulianDay(dateTime, jd) == 1 ? julianDayToEpoch(jd, seconds) : 0;
}

int ZQTimeCvtrAbs::epochToDateTime(std::time_t seconds, ZQDateTime& dateTime) const {
  ZQJulianDay jd;
  return epochToJulianDay(seconds, jd) == 1 ? julianDayToDateTime(jd, dateTime) : 0;
}

int ZQTimeCvtrAbs::dateToDayYear(const ZQMonthDayYear&, ZQDayYear&) const { return 0; }

int ZQTimeCvtrAbs::dayYearToDate(const ZQDayYear&, ZQMonthDayYear&) const { return 0; }

int ZQTimeCvtrAbs::julianDayToDayYear(const ZQJulianDay& jd, ZQDayYear& dayYear) const {
  ZQMonthDayYear date;
  return julianDayToDate(jd, date) == 1 ? dateToDayYear(date, dayYear) : 0;
}

int ZQTimeCvtrAbs::dayYearToJulianDay(const ZQDayYear& dayYear, ZQJulianDay& jd) const {
  ZQMonthDayYear date;
  return dayYearToDate(dayYear, date) == 1 ? dateToJulianDay(date, jd) : 0;
}

int ZQTimeCvtrAbs::julianDayToWeekDay(const ZQJulianDay&, int&) const { return 0; }

int ZQTimeCvtrAbs::epochToWeekDay(std::time_t seconds, int& weekDay) const {
  ZQJulianDay jd;
  return epochToJulianDay(seconds, jd) == 1 ? julianDayToWeekDay(jd, weekDay) : 0;
}

int ZQTimeCvtrAbs::dateToWeekDay(const ZQMonthDayYear& date, int& weekDay) const {
  ZQJulianDay jd;
  return dateToJulianDay(date, jd) == 1 ? julianDayToWeekDay(jd, weekDay) : 0;
}

int ZQTimeCvtrAbs::monthNumber(const ZQString&) const { return -1; }

int ZQTimeCvtrAbs::monthName(int, ZQString&) const { return 0; }

// Failure is -1 and not 0, since 0 is the number of Sunday.
int ZQTimeCvtrAbs::weekDayNumber(const ZQString&) const { return -1; }

int ZQTimeCvtrAbs::weekDayName(int, ZQString&) const { return 0; }

int ZQTimeCvtrAbs::setToday(ZQMonthDayYear&, int) const { return 0; }

int ZQTimeCvtrAbs::setTimeNow(ZQTime&, int) const { return 0; }

int ZQTimeCvtrAbs::setNow(ZQDateTime&, int) const { return 0; }

bool ZQTimeCvtrAbs::dump(std::ostream&) const { return false; }

bool ZQTimeCvtrAbs::read(std::istream&) { return false; }

bool ZQTimeCvtrAbs::transfer(ZQADR&) { return false; }

// Peeks before taking a character, so whatever follows the number stays in the stream. A sign is
// neither digit nor space, so signed text fails; value is written only on success.
bool ZQTimeCvtrAbs::getInt(std::istream& is, int& value) {
  std::string digits;
  for (;;) {
    const int c = is.peek();
    if (c == std::char_traits<char>::eof()) break;
    if (std::isdigit(c)) {
      if (digits.size() == kMaxIntDigits) {
        is.get();
        std::cerr << "ZQTimeCvtrAbs::getInt() failed: reached internal limit of" << kMaxIntDigits + 1 << " chars"
                  << std::endl;
        is.setstate(std::ios::failbit);
        return false;
      }
      digits += static_cast<char>(is.get());
    } else if (digits.empty() && std::isspace(c)) {
      is.get();
    } else {
      break;  // left in the stream for the next reader
    }
  }
  if (digits.empty()) {
    is.setstate(std::ios::failbit);
    return false;
  }
  // 29 digits can exceed 64 bits, but strtoll() then returns LLONG_MAX, which the next test
  // rejects.
  const long long number = std::strtoll(digits.c_str(), nullptr, 10);
  if (number > INT_MAX) {
    is.setstate(std::ios::failbit);
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

int ZQTimeCvtrAbs::clampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int ZQTimeCvtrAbs::truncToInt(double value) {
  // NaN compares false with both limits and would reach the cast, which is undefined for values an
  // int cannot hold.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}
