#ifndef ZQ_TOOLS_DATETIME_ZQMONTHDAYYEAR_H_
#define ZQ_TOOLS_DATETIME_ZQMONTHDAYYEAR_H_

#include <iosfwd>

#include "tools/datetime/ZQDay.h"
#include "tools/datetime/ZQMonth.h"
#include "tools/datetime/ZQTextForms.h"
#include "tools/datetime/ZQYear.h"

class ZQString;
class ZQADR;

// A calendar date. Compact text YYYYMMDD, display text MM/DD/YYYY (the year is
// never padded, so years below 1000 give shorter texts).
class ZQMonthDayYear : public ZQTextForms {
 public:
  // 1970-01-01.
  ZQMonthDayYear();
  // Stores the three units, then carries months above 12 into the year and
  // days beyond their month into the following months.
  ZQMonthDayYear(const ZQYear& year, const ZQMonth& month, const ZQDay& day);
  ZQMonthDayYear(const ZQMonthDayYear&) = default;
  ZQMonthDayYear& operator=(const ZQMonthDayYear&) = default;

  // Today's date, in local time when `local` is not 0, else in universal time.
  virtual bool setToday(int local);
  // By year, then month (each giving -1 or 1), then the day difference.
  virtual int compare(const ZQMonthDayYear& other) const;
  // day * year * month.
  virtual unsigned int hash() const;
  bool printCompact(std::ostream& os) const override;
  bool printDisplay(std::ostream& os) const override;
  // Fixed digits 4, 2, 2; out-of-range digit groups are normalised, not refused.
  bool readCompact(std::istream& is) override;
  // Free-width month, day and year, one separator character between them.
  bool readDisplay(std::istream& is) override;
  // Validates YYYYMMDD: 0, or -2 (length), -17 (year), -15 (month), -16 (day).
  // The failing unit is reset (year 1970, month 1, day 1); units read before
  // it keep their new values.
  virtual int fromString(const ZQString& text);
  // Year, month, day.
  virtual bool transfer(ZQADR& adr);

  const ZQYear& year() const { return myYear; }
  const ZQMonth& month() const { return myMonth; }
  const ZQDay& day() const { return myDay; }

 private:
  friend class ZQTimeCvtrAbs;  // normalises the units in place
  friend class ZQDateTime;     // stores units before normalising the whole

  ZQYear myYear;
  ZQMonth myMonth;
  ZQDay myDay;
};

#endif  // ZQ_TOOLS_DATETIME_ZQMONTHDAYYEAR_H_
