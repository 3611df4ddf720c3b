#ifndef ZQ_TOOLS_DATETIME_ZQTIME_H_
#define ZQ_TOOLS_DATETIME_ZQTIME_H_

#include <iosfwd>

#include "tools/datetime/ZQHour.h"
#include "tools/datetime/ZQMinute.h"
#include "tools/datetime/ZQSecond.h"
#include "tools/datetime/ZQTextForms.h"

class ZQString;
class ZQADR;

// A time of day. Compact text HHMMSS, display text HH:MM:SS.
class ZQTime : public ZQTextForms {
 public:
  // 00:00:00.
  ZQTime();
  // Stores the three units and normalises them (a whole-day carry is dropped).
  ZQTime(const ZQHour& hour, const ZQMinute& minute, const ZQSecond& second);
  // Splits a fraction of a day; 0.0 is midnight, -0.25 is 18:00:00.
  explicit ZQTime(double dayFraction);
  ZQTime(const ZQTime&) = default;
  ZQTime& operator=(const ZQTime&) = default;

  // Each setter assigns its unit and then normalises the whole time.
  virtual void setHour(const ZQHour& hour);
  virtual void setMinute(const ZQMinute& minute);
  virtual void setSecond(const ZQSecond& second);
  // The current time of day, local when `local` is not 0, else universal.
  virtual bool setNow(int local);
  // hour/24 + minute/1440 + second/86400.
  virtual double dayFraction() const;
  // hour * 3600 + minute * 60 + second.
  virtual int secondsOfDay() const;
  // The first non-zero of the hour, minute and second differences.
  virtual int compare(const ZQTime& other) const;
  // second + hour + minute.
  virtual unsigned int hash() const;
  bool printCompact(std::ostream& os) const override;
  bool printDisplay(std::ostream& os) const override;
  bool readCompact(std::istream& is) override;
  bool readDisplay(std::istream& is) override;
  // Validates HHMMSS: 0, or -3 (length), -18 (hour), -19 (minute), -20
  // (second); the failing unit is reset to 0. No normalisation.
  virtual int fromString(const ZQString& text);
  // Hour, minute, second.
  virtual bool transfer(ZQADR& adr);

  const ZQHour& hour() const { return myHour; }
  const ZQMinute& minute() const { return myMinute; }
  const ZQSecond& second() const { return mySecond; }

 private:
  friend class ZQTimeCvtrAbs;  // normalises the units in place
  friend class ZQDateTime;     // stores units before normalising the whole

  void normalize();

  ZQHour myHour;
  ZQMinute myMinute;
  ZQSecond mySecond;
};

#endif  // ZQ_TOOLS_DATETIME_ZQTIME_H_
