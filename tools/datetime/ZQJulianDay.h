#ifndef ZQ_TOOLS_DATETIME_ZQJULIANDAY_H_
#define ZQ_TOOLS_DATETIME_ZQJULIANDAY_H_

#include <iosfwd>

class ZQString;
class ZQADR;

// A Julian day: days since noon universal time of 1 January 4713 BC (Julian
// calendar). A midnight falls on a half day (1970-01-01 00:00 is 2440587.5).
class ZQJulianDay {
 public:
  // The converter's epoch, 1970-01-01 00:00 universal time.
  ZQJulianDay();
  explicit ZQJulianDay(double value) : myValue(value) {}
  ZQJulianDay(const ZQJulianDay&) = default;
  ZQJulianDay& operator=(const ZQJulianDay&) = default;
  virtual ~ZQJulianDay() = default;

  virtual bool asString(ZQString& out) const;
  virtual bool fromString(const ZQString& text);
  // The value truncated to an int.
  virtual unsigned int hash() const;
  // The value with the stream's own formatting.
  virtual bool print(std::ostream& os) const;
  virtual bool read(std::istream& is);
  virtual bool transfer(ZQADR& adr);

  double value() const { return myValue; }
  void setValue(double value) { myValue = value; }

 private:
  double myValue;
};

#endif  // ZQ_TOOLS_DATETIME_ZQJULIANDAY_H_
