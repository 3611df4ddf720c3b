/*
 * Handles a date and a time of day as one value by passing text, stream and transfer operations to
 * the date first and the time second. The value constructors also run the joined value through the
 * shared ZQTimeCvtr, which carries overflow from the time into the date. A time that fails after a
 * good date leaves the new date in place.
 */
#include "tools/datetime/ZQDateTime.h"

#include <istream>
#include <ostream>

#include "tools/datetime/ZQTimeCvtr.h"

namespace {

// Result code of fromString for a text that is not YYYYMMDDHHMMSS long.
const int kBadLength = -1;
const unsigned int kCompactLength = 14;
const unsigned int kCompactDateLength = 8;

}  // namespace

ZQDateTime::ZQDateTime() = default;

ZQDateTime::ZQDateTime(const ZQMonthDayYear& date, const ZQTime& time) : myDate(date), myTime(time) {
  ZQTimeCvtr::instance().normalizeDateTime(*this);
}

ZQDateTime::ZQDateTime(const ZQYear& year, const ZQMonth& month, const ZQDay& day, const ZQHour& hour,
                       const ZQMinute& minute, const ZQSecond& second) {
  myDate.myYear = year;
  myDate.myMonth = month;
  myDate.myDay = day;
  myTime.myHour = hour;
  myTime.myMinute = minute;
  myTime.mySecond = second;
  // Runs only once all six parts are stored, because 23:59:60 on 12/31/1999 has to carry through
  // every unit to 01/01/2000 00:00:00.
  ZQTimeCvtr::instance().normalizeDateTime(*this);
}

bool ZQDateTime::setNow(int local) { return ZQTimeCvtr::instance().setNow(*this, local) == 1; }

int ZQDateTime::compare(const ZQDateTime& other) const {
  if (int d = myDate.compare(other.myDate)) return d;
  return myTime.compare(other.myTime);
}

unsigned int ZQDateTime::hash() const { return myDate.hash() + myTime.hash(); }

bool ZQDateTime::printDisplay(std::ostream& os) const {
  if (!myDate.printDisplay(os)) return false;
  os << ' ';
  return myTime.printDisplay(os);
}

bool ZQDateTime::printCompact(std::ostream& os) const { return myDate.printCompact(os) && myTime.printCompact(os); }

bool ZQDateTime::readDisplay(std::istream& is) { return myDate.readDisplay(is) && myTime.readDisplay(is); }

bool ZQDateTime::readCompact(std::istream& is) { return myDate.readCompact(is) && myTime.readCompact(is); }

bool ZQDateTime::transfer(ZQADR& adr) { return myDate.transfer(adr) && myTime.transfer(adr); }

int ZQDateTime::fromString(const ZQString& text) {
  if (text.length() != kCompactLength || text.data() == nullptr) return kBadLength;
  // The end index of substring is inclusive: 0 to 7 is the date, 8 to 13 the time. A nonzero date
  // code returns before the time is touched.
  if (int result = myDate.fromString(text.substring(0, kCompactDateLength - 1))) return result;
  return myTime.fromString(text.substring(kCompactDateLength, kCompactLength - 1));
}
