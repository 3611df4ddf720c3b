/*
 * Reads a two-digit minute through the shared digit reader, accepting 0 to 59.
 */
#include "tools/datetime/ZQMinute.h"

bool ZQMinute::readFixed(std::istream& is) { return readDigits(is, 2, 0, 59); }
