/*
 * Holds a Julian day as a double that starts at the converter's epoch and moves through text,
 * streams and transfer.
 */
#include "tools/datetime/ZQJulianDay.h"

#include <istream>
#include <ostream>

#include "tools/datetime/ZQStreamText.h"
#include "tools/datetime/ZQTimeCvtr.h"
#include "tools/misc/ZQADR.h"

ZQJulianDay::ZQJulianDay() : myValue(ZQTimeCvtr::instance().epochJulianDay()) {}

bool ZQJulianDay::asString(ZQString& out) const {
  return ZQStreamText::printTo(out, [this](std::ostream& os) { return print(os); });
}

bool ZQJulianDay::fromString(const ZQString& text) {
  return ZQStreamText::readFrom(text, [this](std::istream& is) { return read(is); });
}

// The fraction is dropped, so 2451545.25 and 2451545.75 share a hash.
unsigned int ZQJulianDay::hash() const { return static_cast<unsigned int>(ZQTimeCvtr::truncToInt(myValue)); }

bool ZQJulianDay::print(std::ostream& os) const {
  os << myValue;
  return ZQStreamText::isSound(os);
}

bool ZQJulianDay::read(std::istream& is) {
  // Read into a local first, as a failed extraction may overwrite its target with 0.
  double value;
  if (!(is >> value)) return false;
  myValue = value;
  return true;
}

bool ZQJulianDay::transfer(ZQADR& adr) { return adr.transferDouble(&myValue) == 1; }
