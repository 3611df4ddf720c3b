/*
 * Supplies the calendar arithmetic, name tables and clock readings behind the date and time
 * values. One shared converter is created on first use and filled by init before it is handed out.
 * Conversions write through a reference argument and return 1; those that can fail return 0 and
 * leave it untouched. Julian days are the link between calendar dates and epoch seconds. Dates
 * produced here go through the ZQMonthDayYear constructor, which carries surplus months and days.
 */
#include "tools/datetime/ZQTimeCvtr.h"

#include <cmath>
#include <ostream>

#include "tools/datetime/ZQDateTime.h"
#include "tools/datetime/ZQDayYear.h"
#include "tools/datetime/ZQJulianDay.h"
#include "tools/datetime/ZQStreamText.h"
#include "tools/misc/ZQADR.h"

namespace {

// 1970-01-01 00:00 universal time.
const double kUnixEpochJulianDay = 2440587.5;

// Entry 0 is a filler, so a month number from 1 to 12 is the index itself.
const int kDaysPerMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int kLeapDaysPerMonth[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const char* const kMonthNames[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};
const char* const kDayNames[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

std::time_t systemClock() { return std::time(nullptr); }

// The time source of the whole process, replaceable through setClock.
ZQTimeCvtr::Clock gClock = systemClock;

// The index of the first exact match of `name` in `names`, or -1.
int indexOf(const ZQString* names, int count, const ZQString& name) {
  for (int i = 0; i < count; ++i) {
    if (names[i] == name) return i;
  }
  return -1;
}

// These overloads let dumpRow print number and name tables with the same code.
int printable(int value) { return value; }
std::string printable(const ZQString& text) { return ZQStreamText::textOf(text); }

// Writes a label and the entries of a table, each after one blank.
template <typename T>
void dumpRow(std::ostream& os, const char* label, const T* entries, int count) {
  os << label;
  for (int i = 0; i < count; ++i) os << ' ' << printable(entries[i]);
  os << '\n';
}

}  // namespace

ZQTimeCvtr& ZQTimeCvtr::instance() {
  // The converter is never deleted, so it stays usable while other static objects are destroyed at
  // exit.
  static ZQTimeCvtr* converter = nullptr;
  if (converter == nullptr) {
    converter = new ZQTimeCvtr;
    converter->init();
  }
  return *converter;
}

// Returns the clock in use before, so a caller can put it back later; a null argument selects the
// system clock.
ZQTimeCvtr::Clock ZQTimeCvtr::setClock(Clock clock) {
  Clock former = gClock;
  gClock = clock != nullptr ? clock : systemClock;
  return former;
}

int ZQTimeCvtr::init() {
  int result = setConstants();
  // The && chain stops at the first table that cannot be set, and init then reports 0.
  const bool tablesSet = setEpochJulianDay(kUnixEpochJulianDay) == 1 && setMonthNames() == 1 && setDayNames() == 1;
  return tablesSet ? result : 0;
}

int ZQTimeCvtr::setEpochJulianDay(double value) {
  myEpochJulianDay = value;
  return 1;
}

// Months above 12 are carried into the year on local copies, so the caller's units stay as they
// are: month 14 of 1999 counts as February 2000 and gives 29. Months below 1 have no table entry
// and give 0.
int ZQTimeCvtr::daysInMonth(const ZQMonth& month, const ZQYear& year) const {
  if (month.value() < 1) return 0;
  ZQMonth m = month;
  ZQYear y = year;
  normalizeMonth(y, m);
  return y.isLeap() ? leapDaysPerMonth[m.value()] : daysPerMonth[m.value()];
}

int ZQTimeCvtr::secondsOfDay(const ZQHour& hour, const ZQMinute& minute, const ZQSecond& second) const {
  // The products are formed in long long, because large unnormalised units would overflow an int
  // before the clamp.
  return clampToInt(hour.value() * static_cast<long long>(secondsPerHour()) +
                    minute.value() * static_cast<long long>(secondsPerMinute()) + second.value());
}

int ZQTimeCvtr::dateToJulianDay(const ZQMonthDayYear& date, ZQJulianDay& jd) const {
  long long y = date.year().value();
  long long m = date.month().value();
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const long long a = y / 100;
  // The Gregorian century correction, applied whatever the date. For 1970-01-01, y is 1969 and m
  // 13, so a is 19 and b is -13; the sum 719177 + 428 + 1 - 13 + 1720994.5 gives 2440587.5.
  const long long b = 2 - a + a / 4;
  jd.setValue(std::trunc(365.25 * y) + std::trunc(30.6001 * (m + 1)) + date.day().value() + b + 1720994.5);
  return 1;
}

int ZQTimeCvtr::julianDayToDate(const ZQJulianDay& jd, ZQMonthDayYear& date) const {
  // Adding a half moves the day boundary from noon to midnight, so the whole part z numbers the
  // calendar day and f is the time within it.
  const double value = jd.value() + 0.5;
  if (!std::isfinite(value)) return 0;
  const double z = std::trunc(value);
  const double f = value - z;
  // Undoes the century correction, then peels off years (c) and months (e). For 2440587.5, z is
  // 2440588, alpha 15, b 2442125, c 6685, d 2441696 and e 14, which gives day 1, month 1, year
  // 1970.
  const double alpha = std::trunc((z - 1867216.25) / 36524.25);
  const double b = z + 1 + alpha - std::trunc(alpha / 4) + 1524;
  const double c = std::trunc((b - 122.1) / 365.25);
  const double d = std::trunc(365.25 * c);
  const double e = std::trunc((b - d) / 30.6001);
  const int day = truncToInt(b - d - std::trunc(30.6001 * e) + f);
  const int month = truncToInt(e <= 13 ? e - 1 : e - 13);
  const int year = truncToInt(month > 2 ? c - 4716 : c - 4715);
  date = ZQMonthDayYear(ZQYear(year), ZQMonth(month), ZQDay(day));
  return 1;
}

// No leap-second table is installed, so epoch seconds are plain seconds since
// the epoch and the correction is always 0.
int ZQTimeCvtr::epochToJulianDay(std::time_t seconds, ZQJulianDay& jd) const {
  // Dividing as a double keeps the part of the day: 43200 seconds give 2440588.0, noon of the
  // first day.
  jd.setValue(static_cast<double>(seconds) / secondsPerDay() + myEpochJulianDay);
  return 1;
}

int ZQTimeCvtr::julianDayToEpoch(const ZQJulianDay& jd, std::time_t& seconds) const {
  // Rounded, not truncated: a time of day is rarely exact in a double.
  const double value = std::round(secondsPerDay() * (jd.value() - myEpochJulianDay));
  // Written as a negated comparison so that NaN is refused too; the bound keeps the cast within a
  // 64-bit time_t.
  if (!(std::fabs(value) < 9.0e18)) return 0;
  seconds = static_cast<std::time_t>(value);
  return 1;
}

int ZQTimeCvtr::dateToDayYear(const ZQMonthDayYear& date, ZQDayYear& dayYear) const {
  const long long month = date.month().value();
  const long long k = date.year().isLeap() ? 1 : 2;
  // The integer divisions must truncate. For 1 March, 275 * 3 / 9 is 91 and (3 + 9) / 12 is 1, so
  // a leap year gives 91 - 1 + 1 - 30 = 61 and a common year 60.
  const long long n = 275 * month / 9 - k * ((month + 9) / 12) + date.day().value() - 30;
  dayYear = ZQDayYear(ZQDay(clampToInt(n)), date.year());
  return 1;
}

int ZQTimeCvtr::dayYearToDate(const ZQDayYear& dayYear, ZQMonthDayYear& date) const {
  int day = dayYear.day().value();
  int month = 1;
  // Stops at December without testing its length, so surplus days stay in the day unit and the
  // date constructor carries them. Day 366 of 1999 arrives as 32 December and becomes 2000-01-01.
  for (; month < 12; ++month) {
    const int length = daysInMonth(ZQMonth(month), dayYear.year());
    if (day <= length) break;
    day -= length;
  }
  date = ZQMonthDayYear(dayYear.year(), ZQMonth(month), ZQDay(day));
  return 1;
}

// The week day of the universal-time day holding the moment; for a midnight
// this is the remainder of (Julian day + 1.5) divided by 7.
int ZQTimeCvtr::julianDayToWeekDay(const ZQJulianDay& jd, int& weekDay) const {
  // 1970-01-01 gives 2440589, whose remainder by 7 is 4, the index of "thu".
  const double day = std::floor(jd.value() + 1.5);
  if (!std::isfinite(day)) return 0;
  double w = std::fmod(day, 7.0);
  // fmod keeps the sign of its dividend, so a negative remainder is moved into 0 to 6.
  if (w < 0) w += 7.0;
  weekDay = static_cast<int>(w);
  return 1;
}

int ZQTimeCvtr::monthNumber(const ZQString& name) const {
  const int index = indexOf(monthNames, 12, name);
  // Table positions start at 0 and months at 1; -1 stays reserved for no match.
  return index < 0 ? -1 : index + 1;
}

int ZQTimeCvtr::monthName(int month, ZQString& out) const {
  if (month < 1 || month > 12) return 0;
  out = monthNames[month - 1];
  return 1;
}

int ZQTimeCvtr::weekDayNumber(const ZQString& name) const { return indexOf(dayNames, 7, name); }

int ZQTimeCvtr::weekDayName(int weekDay, ZQString& out) const {
  if (weekDay < 0 || weekDay > 6) return 0;
  out = dayNames[weekDay];
  return 1;
}

bool ZQTimeCvtr::brokenDownNow(int local, struct tm& out) {
  const std::time_t now = gClock();
  if (local == 0) return gmtime_r(&now, &out) != nullptr;
  tzset();  // follow a changed TZ setting
  return localtime_r(&now, &out) != nullptr;
}

int ZQTimeCvtr::setToday(ZQMonthDayYear& date, int local) const {
  struct tm now;
  if (!brokenDownNow(local, now)) return 0;
  // struct tm counts years from 1900 and months from 0.
  date = ZQMonthDayYear(ZQYear(now.tm_year + 1900), ZQMonth(now.tm_mon + 1), ZQDay(now.tm_mday));
  return 1;
}

int ZQTimeCvtr::setTimeNow(ZQTime& time, int local) const {
  struct tm now;
  if (!brokenDownNow(local, now)) return 0;
  time = ZQTime(ZQHour(now.tm_hour), ZQMinute(now.tm_min), ZQSecond(now.tm_sec));
  return 1;
}

// Date and time come from a single clock reading; separate readings could fall on either side of
// midnight and be a day apart.
int ZQTimeCvtr::setNow(ZQDateTime& dateTime, int local) const {
  struct tm now;
  if (!brokenDownNow(local, now)) return 0;
  dateTime = ZQDateTime(ZQYear(now.tm_year + 1900), ZQMonth(now.tm_mon + 1), ZQDay(now.tm_mday), ZQHour(now.tm_hour),
                        ZQMinute(now.tm_min), ZQSecond(now.tm_sec));
  return 1;
}

bool ZQTimeCvtr::dump(std::ostream& os) const {
  os << "hrsPerDay:   " << hrsPerDay << '\n'
     << "minsPerDay:  " << minsPerDay << '\n'
     << "minsPerHour: " << minsPerHour << '\n'
     << "secsPerDay:  " << secsPerDay << '\n'
     << "secsPerHour: " << secsPerHour << '\n'
     << "secsPerMin:  " << secsPerMin << '\n';
  dumpRow(os, "daysPerMonth:", daysPerMonth, 13);
  dumpRow(os, "leapDaysPerMonth:", leapDaysPerMonth, 13);
  os << "epochJulianDay: " << myEpochJulianDay << '\n';
  dumpRow(os, "monthNames: ", monthNames, 12);
  dumpRow(os, "dayNames: ", dayNames, 7);
  return os.good();
}

bool ZQTimeCvtr::read(std::istream& is) { return is.good(); }

// The same sequence serves both directions, so its order is the stored layout: constants, epoch,
// the two month-length tables interleaved, then month and day names. A failure returns at once,
// with the fields before it already transferred.
bool ZQTimeCvtr::transfer(ZQADR& adr) {
  int* const constants[] = {&hrsPerDay, &minsPerDay, &minsPerHour, &secsPerDay, &secsPerHour, &secsPerMin};
  for (int* constant : constants) {
    if (adr.transferInt(constant) != 1) return false;
  }
  if (adr.transferDouble(&myEpochJulianDay) != 1) return false;
  for (int i = 0; i < 13; ++i) {
    if (adr.transferInt(&daysPerMonth[i]) != 1) return false;
    if (adr.transferInt(&leapDaysPerMonth[i]) != 1) return false;
  }
  for (ZQString& name : monthNames) {
    if (name.transfer(adr) != 1) return false;
  }
  for (ZQString& name : dayNames) {
    if (name.transfer(adr) != 1) return false;
  }
  return true;
}

int ZQTimeCvtr::setConstants() {
  hrsPerDay = 24;
  minsPerDay = 1440;
  minsPerHour = 60;
  secsPerDay = 86400;
  secsPerHour = 3600;
  secsPerMin = 60;
  for (int i = 0; i < 13; ++i) {
    daysPerMonth[i] = kDaysPerMonth[i];
    leapDaysPerMonth[i] = kLeapDaysPerMonth[i];
  }
  return 1;
}

int ZQTimeCvtr::setMonthNames() {
  for (int i = 0; i < 12; ++i) monthNames[i] = kMonthNames[i];
  return 1;
}

int ZQTimeCvtr::setDayNames() {
  for (int i = 0; i < 7; ++i) dayNames[i] = kDayNames[i];
  return 1;
}

void ZQTimeCvtr::copyFrom(const ZQTimeCvtr& other) {
  // Self-assignment is skipped; otherwise the constants, tables and epoch are replaced together.
  if (&other != this) *this = other;
}
