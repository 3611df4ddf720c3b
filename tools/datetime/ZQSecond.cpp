/*
 * Reads a two-digit second through the shared digit reader, accepting 0 to 59.
 */
#include "tools/datetime/ZQSecond.h"

bool ZQSecond::readFixed(std::istream& is) { return readDigits(is, 2, 0, 59); }
