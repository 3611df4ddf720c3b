#ifndef ZQ_TOOLS_DATETIME_ZQDATETIME_H_
#define ZQ_TOOLS_DATETIME_ZQDATETIME_H_

#include <iosfwd>

#include "tools/datetime/ZQMonthDayYear.h"
#include "tools/datetime/ZQTextForms.h"
#include "tools/datetime/ZQTime.h"

class ZQString;
class ZQADR;

// A calendar date and a time of day, without a time zone. Compact text
// YYYYMMDDHHMMSS (for storage), display text MM/DD/YYYY HH:MM:SS (for people
// and log lines). The year is not padded in either form.
class ZQDateTime : public ZQTextForms {
 public:
  // 01/01/1970 00:00:00.
  ZQDateTime();
  // The value constructors store their parts and normalise the whole value:
  // seconds carry into minutes, minutes into hours, hours into days, months
  // into years, days into the following months.
  ZQDateTime(const ZQMonthDayYear& date, const ZQTime& time);
  ZQDateTime(const ZQYear& year, const ZQMonth& month, const ZQDay& day, const ZQHour& hour, const ZQMinute& minute,
             const ZQSecond& second);
  ZQDateTime(const ZQDateTime&) = default;
  ZQDateTime& operator=(const ZQDateTime&) = default;

  // The current date and time of the clock, local when `local` is not 0,
  // else universal time (UTC). False, value unchanged, when the clock cannot
  // be broken down.
  bool setNow(int local);

  // The date comparison, then the time comparison; negative, 0 or positive.
  virtual int compare(const ZQDateTime& other) const;
  // The date's hash plus the time's.
  virtual unsigned int hash() const;
  // The string forms (asDisplayString: MM/DD/YYYY HH:MM:SS) come from
  // ZQTextForms over these stream forms.
  bool printDisplay(std::ostream& os) const override;
  bool printCompact(std::ostream& os) const override;
  bool readDisplay(std::istream& is) override;
  bool readCompact(std::istream& is) override;
  // Year, month, day, hour, minute, second.
  virtual bool transfer(ZQADR& adr);
  // Validates YYYYMMDDHHMMSS: 0, or -1 (not 14 characters, nothing changed),
  // or the first failing code of the date (-15, -16, -17) or of the time
  // (-18, -19, -20); the failing unit is reset, no normalisation follows.
  virtual int fromString(const ZQString& text);

  const ZQMonthDayYear& date() const { return myDate; }
  const ZQTime& time() const { return myTime; }

 private:
  friend class ZQTimeCvtrAbs;  // normalises the parts in place

  ZQMonthDayYear myDate;
  ZQTime myTime;
};

#endif  // ZQ_TOOLS_DATETIME_ZQDATETIME_H_
