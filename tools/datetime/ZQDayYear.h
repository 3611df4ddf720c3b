#ifndef ZQ_TOOLS_DATETIME_ZQDAYYEAR_H_
#define ZQ_TOOLS_DATETIME_ZQDAYYEAR_H_

#include <iosfwd>

#include "tools/datetime/ZQDay.h"
#include "tools/datetime/ZQYear.h"

class ZQString;
class ZQADR;

// A day of the year (1-based) with its year; text form day/year (32/1999).
// Construction and the setters carry days beyond the year's length into the
// following years.
class ZQDayYear {
 public:
  ZQDayYear() = default;
  ZQDayYear(const ZQDay& day, const ZQYear& year);
  ZQDayYear(const ZQDayYear&) = default;
  ZQDayYear& operator=(const ZQDayYear&) = default;
  virtual ~ZQDayYear() = default;

  virtual void setDay(const ZQDay& day);
  virtual const ZQDay& day() const { return myDay; }
  virtual void setYear(const ZQYear& year);
  virtual const ZQYear& year() const { return myYear; }
  // day + year.
  virtual unsigned int hash() const;
  virtual bool asString(ZQString& out) const;
  virtual bool fromString(const ZQString& text);
  virtual bool print(std::ostream& os) const;
  // Free-width day, one separator character, free-width year.
  virtual bool read(std::istream& is);
  // Year, then day.
  virtual bool transfer(ZQADR& adr);

 private:
  friend class ZQTimeCvtrAbs;  // normalises the units in place

  void normalize();

  ZQDay myDay;
  ZQYear myYear;
};

#endif  // ZQ_TOOLS_DATETIME_ZQDAYYEAR_H_
