#ifndef ZQ_TOOLS_DATETIME_ZQTIMECVTRABS_H_
#define ZQ_TOOLS_DATETIME_ZQTIMECVTRABS_H_

#include <ctime>
#include <iosfwd>

class ZQString;
class ZQADR;
class ZQYear;
class ZQMonth;
class ZQDay;
class ZQHour;
class ZQMinute;
class ZQSecond;
class ZQMonthDayYear;
class ZQTime;
class ZQDateTime;
class ZQJulianDay;
class ZQDayYear;

// The calendar-independent part of a time converter: the unit constants, the
// carrying of overflowing fields, the normalisations and the conversions that
// go through a Julian day. The calendar tables, names, epoch and clock are
// left to the concrete converter; here they answer 0 (or -1 for names).
//
// Operations with an int result answer 1 on success and 0 on failure, except
// where a comment says otherwise.
class ZQTimeCvtrAbs {
 public:
  virtual ~ZQTimeCvtrAbs() = default;

  virtual int init();

  virtual double hoursPerDay() const { return 24; }
  virtual double minutesPerDay() const { return 1440; }
  virtual double minutesPerHour() const { return 60; }
  virtual double secondsPerDay() const { return 86400; }
  virtual double secondsPerHour() const { return 3600; }
  virtual double secondsPerMinute() const { return 60; }
  virtual double monthsPerYear() const { return 12; }

  virtual double epochJulianDay() const;
  virtual int setEpochJulianDay(double value);

  // Days of the month in that year; months above 12 are first carried into
  // the year, months below 1 have 0 days.
  virtual int daysInMonth(const ZQMonth& month, const ZQYear& year) const;
  virtual int daysInYear(const ZQYear& year) const;
  virtual int secondsOfDay(const ZQHour& hour, const ZQMinute& minute, const ZQSecond& second) const;
  // Splits a fraction of a day into a normalised time; seconds are rounded
  // half away from zero, a whole-day carry is dropped.
  virtual int timeFromDayFraction(double fraction, ZQHour& hour, ZQMinute& minute, ZQSecond& second) const;
  virtual double dayFraction(const ZQHour& hour, const ZQMinute& minute, const ZQSecond& second) const;
  // Brings `value` into range and returns the number of bases carried out of
  // it. Exclusive range: 0 to base - 1; inclusive: 1 to base (0 stays 0). A
  // negative value gets base added once and counts -1.
  virtual int carry(int& value, int base, bool exclusive) const;

  // Days beyond the year's length advance the year.
  virtual int normalizeDayYear(ZQDayYear& dayYear) const;
  virtual int normalizeYearDay(ZQYear& year, ZQDay& day) const;
  // Months above 12 carry into the year.
  virtual int normalizeMonth(ZQYear& year, ZQMonth& month) const;
  // The time, its day carry added to the day, then the date.
  virtual int normalizeDateTime(ZQDateTime& dateTime) const;
  virtual int normalizeDateTime(ZQYear& year, ZQMonth& month, ZQDay& day, ZQHour& hour, ZQMinute& minute,
                                ZQSecond& second) const;
  // Months, then days beyond their month into the following months.
  virtual int normalizeDate(ZQMonthDayYear& date) const;
  virtual int normalizeDate(ZQYear& year, ZQMonth& month, ZQDay& day) const;
  // Seconds into minutes into hours; returns the whole days carried out of
  // the hours (the object form drops them).
  virtual int normalizeTime(ZQTime& time) const;
  virtual int normalizeTime(ZQHour& hour, ZQMinute& minute, ZQSecond& second) const;

  virtual int dateToJulianDay(const ZQMonthDayYear& date, ZQJulianDay& jd) const;
  virtual int julianDayToDate(const ZQJulianDay& jd, ZQMonthDayYear& date) const;
  virtual int dateTimeToJulianDay(const ZQDateTime& dateTime, ZQJulianDay& jd) const;
  virtual int julianDayToDateTime(const ZQJulianDay& jd, ZQDateTime& dateTime) const;
  virtual int epochToJulianDay(std::time_t seconds, ZQJulianDay& jd) const;
  virtual int julianDayToEpoch(const ZQJulianDay& jd, std::time_t& seconds) const;
  virtual int dateToEpoch(const ZQMonthDayYear& date, std::time_t& seconds) const;
  virtual int epochToDate(std::time_t seconds, ZQMonthDayYear& date) const;
  virtual int dateTimeToEpoch(const ZQDateTime& dateTime, std::time_t& seconds) const;
  virtual int epochToDateTime(std::time_t seconds, ZQDateTime& dateTime) const;
  virtual int dateToDayYear(const ZQMonthDayYear& date, ZQDayYear& dayYear) const;
  virtual int dayYearToDate(const ZQDayYear& dayYear, ZQMonthDayYear& date) const;
  virtual int julianDayToDayYear(const ZQJulianDay& jd, ZQDayYear& dayYear) const;
  virtual int dayYearToJulianDay(const ZQDayYear& dayYear, ZQJulianDay& jd) const;
  // 0 Sunday to 6 Saturday, for the day (universal time) holding the moment.
  virtual int julianDayToWeekDay(const ZQJulianDay& jd, int& weekDay) const;
  virtual int epochToWeekDay(std::time_t seconds, int& weekDay) const;
  virtual int dateToWeekDay(const ZQMonthDayYear& date, int& weekDay) const;

  // 1 to 12 for an exact (case-sensitive) name, else -1.
  virtual int monthNumber(const ZQString& name) const;
  virtual int monthName(int month, ZQString& out) const;
  // 0 (Sunday) to 6 for an exact name, else -1.
  virtual int weekDayNumber(const ZQString& name) const;
  virtual int weekDayName(int weekDay, ZQString& out) const;

  // The clock, broken down as local time when `local` is not 0, else as
  // universal time, built (normalised) into the target.
  virtual int setToday(ZQMonthDayYear& date, int local) const;
  virtual int setTimeNow(ZQTime& time, int local) const;
  virtual int setNow(ZQDateTime& dateTime, int local) const;

  virtual bool dump(std::ostream& os) const;
  virtual bool read(std::istream& is);
  virtual bool transfer(ZQADR& adr);

  // Reads one free-width decimal number after optional white space, for the
  // units' free readers. Fails, setting the stream's fail state, when no
  // digit comes, when 30 digits come (with a line on standard error) or when
  // the number does not fit a 32-bit int.
  static bool getInt(std::istream& is, int& value);

  // A 64-bit intermediate result held to the int range.
  static int clampToInt(long long value);
  // A double truncated toward zero and held to the int range (NaN gives 0).
  static int truncToInt(double value);

 protected:
  ZQTimeCvtrAbs() = default;
  ZQTimeCvtrAbs(const ZQTimeCvtrAbs&) = default;
  ZQTimeCvtrAbs& operator=(const ZQTimeCvtrAbs&) = default;
};

#endif  // ZQ_TOOLS_DATETIME_ZQTIMECVTRABS_H_
