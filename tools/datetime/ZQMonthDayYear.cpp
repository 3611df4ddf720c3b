/*
 * Builds, compares, prints and parses calendar dates from a year, a month and a day unit. The
 * stream readers fill the units one by one and then let the shared converter carry surplus months
 * and days, whereas fromString refuses such values with a result code. Both printers write the
 * units as they stand.
 */
#include "tools/datetime/ZQMonthDayYear.h"

#include <istream>
#include <ostream>

#include "tools/datetime/ZQStreamText.h"
#include "tools/datetime/ZQTimeCvtr.h"
#include "tools/misc/ZQADR.h"

namespace {

// Result codes of fromString.
const int kAccepted = 0;
const int kBadLength = -2;
const int kBadMonth = -15;
const int kBadDay = -16;
const int kBadYear = -17;

}  // namespace

ZQMonthDayYear::ZQMonthDayYear() : myYear(1970), myMonth(ZQMonth::January), myDay(1) {}

ZQMonthDayYear::ZQMonthDayYear(const ZQYear& year, const ZQMonth& month, const ZQDay& day)
    : myYear(year), myMonth(month), myDay(day) {
  ZQTimeCvtr::instance().normalizeDate(*this);
}

bool ZQMonthDayYear::setToday(int local) { return ZQTimeCvtr::instance().setToday(*this, local) == 1; }

// Years and months are compared by order, not by difference; the day difference is taken in long
// long and clamped, so extreme values cannot overflow.
int ZQMonthDayYear::compare(const ZQMonthDayYear& other) const {
  if (myYear.value() != other.myYear.value()) return myYear.value() < other.myYear.value() ? -1 : 1;
  if (myMonth.value() != other.myMonth.value()) {
    return myMonth.value() < other.myMonth.value() ? -1 : 1;
  }
  return ZQTimeCvtr::clampToInt(static_cast<long long>(myDay.value()) - other.myDay.value());
}

// Unsigned factors make an overflowing product wrap instead of being undefined. The product
// ignores order, so 1999-02-03 and 1999-03-02 share a hash.
unsigned int ZQMonthDayYear::hash() const {
  return static_cast<unsigned int>(myDay.value()) * static_cast<unsigned int>(myYear.value()) *
         static_cast<unsigned int>(myMonth.value());
}

bool ZQMonthDayYear::printCompact(std::ostream& os) const {
  os << myYear.value();
  ZQStreamText::printTwoDigits(os, myMonth.value());
  ZQStreamText::printTwoDigits(os, myDay.value());
  return ZQStreamText::isSound(os);
}

bool ZQMonthDayYear::printDisplay(std::ostream& os) const {
  ZQStreamText::printTwoDigits(os, myMonth.value());
  os << '/';
  ZQStreamText::printTwoDigits(os, myDay.value());
  os << '/' << myYear.value();
  return ZQStreamText::isSound(os);
}

// A digit group out of its unit's range does not fail the stream: it is
// carried by the normalisation instead.
bool ZQMonthDayYear::readCompact(std::istream& is) {
  myYear.readFixed(is);
  myMonth.readFixed(is);
  myDay.readFixed(is);
  // The results of the three reads are ignored on purpose; the stream state alone tells a
  // malformed group from one that is out of range.
  if (!ZQStreamText::isSound(is)) return false;
  ZQTimeCvtr::instance().normalizeDate(*this);
  return true;
}

bool ZQMonthDayYear::readDisplay(std::istream& is) {
  // The && chain stops at the first part that cannot be read, and the date is then left without
  // normalisation.
  const bool read = myMonth.readFree(is) && ZQStreamText::skipSeparator(is) && myDay.readFree(is) &&
                    ZQStreamText::skipSeparator(is) && myYear.readFree(is);
  if (!read || !ZQStreamText::isSound(is)) return false;
  ZQTimeCvtr::instance().normalizeDate(*this);
  return true;
}

// The bounds of substring are inclusive: 0 to 3 is the year, 4 to 5 the month, 6 to 7 the day.
int ZQMonthDayYear::fromString(const ZQString& text) {
  if (text.length() != 8 || text.data() == nullptr) return kBadLength;
  if (!myYear.fromString(text.substring(0, 3)) || myYear.value() < 0 || myYear.value() > 9999) {
    myYear = ZQYear(1970);
    return kBadYear;
  }
  if (!myMonth.fromString(text.substring(4, 5)) || myMonth.value() < 1 || myMonth.value() > 12) {
    myMonth = ZQMonth::January;
    return kBadMonth;
  }
  const bool dayRead = myDay.fromString(text.substring(6, 7));
  // Year and month must be stored by now, because they decide the last valid day: 29 is accepted
  // for 200002 but not for 199902.
  if (!dayRead || myDay.value() < 1 || myDay.value() > ZQTimeCvtr::instance().daysInMonth(myMonth, myYear)) {
    myDay = ZQDay(1);
    return kBadDay;
  }
  return kAccepted;
}

bool ZQMonthDayYear::transfer(ZQADR& adr) {
  return myYear.transfer(adr) && myMonth.transfer(adr) && myDay.transfer(adr);
}
