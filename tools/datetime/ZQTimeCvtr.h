#ifndef ZQ_TOOLS_DATETIME_ZQTIMECVTR_H_
#define ZQ_TOOLS_DATETIME_ZQTIMECVTR_H_

#include <ctime>

#include "tools/datetime/ZQTimeCvtrAbs.h"
#include "tools/misc/ZQString.h"

// The process-wide Gregorian time converter: month lengths, the leap-year
// rule, the English three-letter month and week-day names, the Unix epoch as
// a Julian day, the Julian-day formulas and the clock.
class ZQTimeCvtr : public ZQTimeCvtrAbs {
 public:
  // Where "now" comes from: seconds since the epoch. Tests put in a fixed
  // clock; the system clock is the default.
  using Clock = std::time_t (*)();

  // The converter of the process, created and initialised on first use and
  // kept until the process ends. Not guarded: the libraries start no threads.
  static ZQTimeCvtr& instance();
  // Replaces the clock (null restores the system clock); returns the former.
  static Clock setClock(Clock clock);

  ZQTimeCvtr() = default;

  int init() override;
  double epochJulianDay() const override { return myEpochJulianDay; }
  int setEpochJulianDay(double value) override;
  int daysInMonth(const ZQMonth& month, const ZQYear& year) const override;
  int secondsOfDay(const ZQHour& hour, const ZQMinute& minute, const ZQSecond& second) const override;
  int dateToJulianDay(const ZQMonthDayYear& date, ZQJulianDay& jd) const override;
  int julianDayToDate(const ZQJulianDay& jd, ZQMonthDayYear& date) const override;
  int epochToJulianDay(std::time_t seconds, ZQJulianDay& jd) const override;
  int julianDayToEpoch(const ZQJulianDay& jd, std::time_t& seconds) const override;
  int dateToDayYear(const ZQMonthDayYear& date, ZQDayYear& dayYear) const override;
  int dayYearToDate(const ZQDayYear& dayYear, ZQMonthDayYear& date) const override;
  int julianDayToWeekDay(const ZQJulianDay& jd, int& weekDay) const override;
  int monthNumber(const ZQString& name) const override;
  int monthName(int month, ZQString& out) const override;
  int weekDayNumber(const ZQString& name) const override;
  int weekDayName(int weekDay, ZQString& out) const override;
  int setToday(ZQMonthDayYear& date, int local) const override;
  int setTimeNow(ZQTime& time, int local) const override;
  int setNow(ZQDateTime& dateTime, int local) const override;
  // The constants as text, one per line.
  bool dump(std::ostream& os) const override;
  bool read(std::istream& is) override;
  bool transfer(ZQADR& adr) override;

  virtual int setConstants();
  virtual int setMonthNames();
  virtual int setDayNames();
  virtual void copyFrom(const ZQTimeCvtr& other);

 private:
  // The clock broken down; false when it cannot be.
  static bool brokenDownNow(int local, struct tm& out);

  int hrsPerDay = 0;
  int minsPerDay = 0;
  int minsPerHour = 0;
  int secsPerDay = 0;
  int secsPerHour = 0;
  int secsPerMin = 0;
  int daysPerMonth[13] = {};
  int leapDaysPerMonth[13] = {};
  ZQString monthNames[12];
  ZQString dayNames[7];
  double myEpochJulianDay = 0.0;
};

#endif  // ZQ_TOOLS_DATETIME_ZQTIMECVTR_H_
