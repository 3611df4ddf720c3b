/*
 * Keeps a time of day as hour, minute and second units and delegates its arithmetic to the shared
 * converter. Constructors, setters and stream readers store raw units first and normalise
 * afterwards, so surplus seconds and minutes are carried upwards. The exceptions are fromString,
 * which checks ranges instead, and transfer, which moves the units as they are.
 */
#include "tools/datetime/ZQTime.h"

#include <istream>
#include <ostream>

#include "tools/datetime/ZQStreamText.h"
#include "tools/datetime/ZQTimeCvtr.h"
#include "tools/misc/ZQADR.h"

namespace {

// Result codes of fromString.
const int kAccepted = 0;
const int kBadLength = -3;
const int kBadHour = -18;
const int kBadMinute = -19;
const int kBadSecond = -20;

}  // namespace

// The zeros must be given, because a default unit holds 1.
ZQTime::ZQTime() : myHour(0), myMinute(0), mySecond(0) {}

ZQTime::ZQTime(const ZQHour& hour, const ZQMinute& minute, const ZQSecond& second)
    : myHour(hour), myMinute(minute), mySecond(second) {
  normalize();
}

// Delegating gives midnight first; the converter then works on the three units directly.
ZQTime::ZQTime(double dayFraction) : ZQTime() {
  ZQTimeCvtr::instance().timeFromDayFraction(dayFraction, myHour, myMinute, mySecond);
}

void ZQTime::normalize() { ZQTimeCvtr::instance().normalizeTime(*this); }

// Normalising after each setter means the order of calls matters: a second of 75 raises the minute
// by one, but a later setMinute replaces that minute.
void ZQTime::setHour(const ZQHour& hour) {
  myHour = hour;
  normalize();
}

void ZQTime::setMinute(const ZQMinute& minute) {
  myMinute = minute;
  normalize();
}

void ZQTime::setSecond(const ZQSecond& second) {
  mySecond = second;
  normalize();
}

bool ZQTime::setNow(int local) { return ZQTimeCvtr::instance().setTimeNow(*this, local) == 1; }

double ZQTime::dayFraction() const { return ZQTimeCvtr::instance().dayFraction(myHour, myMinute, mySecond); }

int ZQTime::secondsOfDay() const { return ZQTimeCvtr::instance().secondsOfDay(myHour, myMinute, mySecond); }

// A difference of zero is false in the condition, so the next smaller unit decides. 10:30:00
// against 10:25:59 gives 5, from the minutes.
int ZQTime::compare(const ZQTime& other) const {
  if (int d = myHour.compare(other.myHour)) return d;
  if (int d = myMinute.compare(other.myMinute)) return d;
  return mySecond.compare(other.mySecond);
}

// The sum ignores which unit holds which number, so 01:02:03 and 03:02:01 collide.
unsigned int ZQTime::hash() const {
  return static_cast<unsigned int>(mySecond.value()) + static_cast<unsigned int>(myHour.value()) +
         static_cast<unsigned int>(myMinute.value());
}

bool ZQTime::printCompact(std::ostream& os) const {
  ZQStreamText::printTwoDigits(os, myHour.value());
  ZQStreamText::printTwoDigits(os, myMinute.value());
  ZQStreamText::printTwoDigits(os, mySecond.value());
  return ZQStreamText::isSound(os);
}

bool ZQTime::printDisplay(std::ostream& os) const {
  ZQStreamText::printTwoDigits(os, myHour.value());
  os << ':';
  ZQStreamText::printTwoDigits(os, myMinute.value());
  os << ':';
  ZQStreamText::printTwoDigits(os, mySecond.value());
  return ZQStreamText::isSound(os);
}

// A digit group out of its unit's range does not fail the stream: it is
// carried by the normalisation instead.
bool ZQTime::readCompact(std::istream& is) {
  myHour.readFixed(is);
  myMinute.readFixed(is);
  mySecond.readFixed(is);
  // Checked before normalising, so a malformed group never leads to a carry; the units keep what
  // the reads left in them.
  if (!ZQStreamText::isSound(is)) return false;
  normalize();
  return true;
}

// Free-width units with one separator character between them, so 7:5:61 is accepted and becomes
// 07:06:01.
bool ZQTime::readDisplay(std::istream& is) {
  const bool read = myHour.readFree(is) && ZQStreamText::skipSeparator(is) && myMinute.readFree(is) &&
                    ZQStreamText::skipSeparator(is) && mySecond.readFree(is);
  if (!read || !ZQStreamText::isSound(is)) return false;
  normalize();
  return true;
}

// Units are checked from left to right and later ones stay untouched after a failure: 126000 on
// 09:09:09 returns -19 and leaves 12:00:09.
int ZQTime::fromString(const ZQString& text) {
  if (text.length() != 6 || text.data() == nullptr) return kBadLength;
  if (!myHour.fromString(text.substring(0, 1))) {
    myHour = ZQHour(0);
    return kBadHour;
  }
  if (!myMinute.fromString(text.substring(2, 3))) {
    myMinute = ZQMinute(0);
    return kBadMinute;
  }
  if (!mySecond.fromString(text.substring(4, 5))) {
    mySecond = ZQSecond(0);
    return kBadSecond;
  }
  return kAccepted;
}

// Writing and reading share this order; a failure stops the chain, leaving the later units
// untransferred.
bool ZQTime::transfer(ZQADR& adr) { return myHour.transfer(adr) && myMinute.transfer(adr) && mySecond.transfer(adr); }
