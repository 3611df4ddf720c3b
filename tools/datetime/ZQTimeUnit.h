#ifndef ZQ_TOOLS_DATETIME_ZQTIMEUNIT_H_
#define ZQ_TOOLS_DATETIME_ZQTIMEUNIT_H_

#include <iosfwd>

class ZQString;
class ZQADR;

// One calendar or clock unit (year, month, day, hour, minute, second): a plain
// signed 32-bit value with its text forms. The value is stored as given; only
// the fixed-width reader checks the unit's range. Calendar arithmetic belongs
// to the time converter, not to the units.
class ZQTimeUnit {
 public:
  virtual ~ZQTimeUnit() = default;

  // Prints the value into `out`; false (and `out` untouched) when printing failed.
  virtual bool asString(ZQString& out) const;
  // Reads the unit's fixed number of digits from the start of `text`.
  virtual bool fromString(const ZQString& text);
  virtual int value() const { return myValue; }
  // Writes the value in decimal; true when the stream is neither failed nor bad.
  virtual bool print(std::ostream& os) const;
  // Reads exactly the unit's digits; true when all were digits and the value
  // lies in the unit's range. A non-digit sets the stream's fail state.
  virtual bool readFixed(std::istream& is) = 0;
  // Reads one free-width decimal number; no range check.
  virtual bool readFree(std::istream& is);
  virtual bool transfer(ZQADR& adr);

 protected:
  constexpr explicit ZQTimeUnit(int value) : myValue(value) {}
  ZQTimeUnit(const ZQTimeUnit&) = default;
  ZQTimeUnit& operator=(const ZQTimeUnit&) = default;

  // The free-width reader, public only in the units that offer it.
  bool fromFreeString(const ZQString& text);
  // The body of every readFixed: `digits` decimal digits, accepted in [low, high].
  bool readDigits(std::istream& is, int digits, int low, int high);
  // This value minus the other's, kept inside the int range.
  int difference(const ZQTimeUnit& other) const;

  int myValue;
};

#endif  // ZQ_TOOLS_DATETIME_ZQTIMEUNIT_H_
