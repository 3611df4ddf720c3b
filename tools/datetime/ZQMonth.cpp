/*
 * Holds the month constants and translates between month numbers and names by asking the shared
 * converter, which owns the name table.
 */
#include "tools/datetime/ZQMonth.h"

#include "tools/datetime/ZQTimeCvtr.h"

// Constant-initialised, so they hold their values before any other object of
// the process is constructed.
constinit const ZQMonth ZQMonth::January(1);
constinit const ZQMonth ZQMonth::February(2);
constinit const ZQMonth ZQMonth::March(3);
constinit const ZQMonth ZQMonth::April(4);
constinit const ZQMonth ZQMonth::May(5);
constinit const ZQMonth ZQMonth::June(6);
constinit const ZQMonth ZQMonth::July(7);
constinit const ZQMonth ZQMonth::August(8);
constinit const ZQMonth ZQMonth::September(9);
constinit const ZQMonth ZQMonth::October(10);
constinit const ZQMonth ZQMonth::November(11);
constinit const ZQMonth ZQMonth::December(12);

bool ZQMonth::name(ZQString& out) const { return ZQTimeCvtr::instance().monthName(myValue, out) == 1; }

// The converter answers -1 for an unknown name, so the range check returns before myValue is
// overwritten.
bool ZQMonth::fromName(const ZQString& name) {
  int number = ZQTimeCvtr::instance().monthNumber(name);
  if (number < 1 || number > 12) return false;
  myValue = number;
  return true;
}

// A two-digit number outside 1 to 12 gives false although it is stored.
bool ZQMonth::readFixed(std::istream& is) { return readDigits(is, 2, 1, 12); }
