/*
 * Keeps a day of the year with its year and carries excess days through ZQTimeCvtr after
 * construction and after either setter. Reading and transfer store the units without that step.
 */
#include "tools/datetime/ZQDayYear.h"

#include <istream>
#include <ostream>

#include "tools/datetime/ZQStreamText.h"
#include "tools/datetime/ZQTimeCvtr.h"
#include "tools/misc/ZQADR.h"

ZQDayYear::ZQDayYear(const ZQDay& day, const ZQYear& year) : myDay(day), myYear(year) { normalize(); }

void ZQDayYear::normalize() { ZQTimeCvtr::instance().normalizeDayYear(*this); }

// Each setter normalises at once, so their order matters: from 1/1999, setDay(366) gives 1/2000,
// and setYear(2000) then leaves 1/2000, not 366/2000.
void ZQDayYear::setDay(const ZQDay& day) {
  myDay = day;
  normalize();
}

void ZQDayYear::setYear(const ZQYear& year) {
  myYear = year;
  normalize();
}

unsigned int ZQDayYear::hash() const {
  return static_cast<unsigned int>(myDay.value()) + static_cast<unsigned int>(myYear.value());
}

bool ZQDayYear::asString(ZQString& out) const {
  return ZQStreamText::printTo(out, [this](std::ostream& os) { return print(os); });
}

bool ZQDayYear::fromString(const ZQString& text) {
  return ZQStreamText::readFrom(text, [this](std::istream& is) { return read(is); });
}

bool ZQDayYear::print(std::ostream& os) const {
  os << myDay.value() << '/' << myYear.value();
  return ZQStreamText::isSound(os);
}

bool ZQDayYear::read(std::istream& is) {
  return myDay.readFree(is) && ZQStreamText::skipSeparator(is) && myYear.readFree(is);
}

bool ZQDayYear::transfer(ZQADR& adr) { return myYear.transfer(adr) && myDay.transfer(adr); }
