/*
 * Fixed-width reading and the leap rule: 2000 is leap, 1900 not.
 */
#include "tools/datetime/ZQYear.h"

bool ZQYear::readFixed(std::istream& is) { return readDigits(is, 4, 0, 9999); }

bool ZQYear::isLeap() const { return myValue % 4 == 0 && (myValue % 100 != 0 || myValue % 400 == 0); }
