/*
 * Bounds the fixed-width hour at 23, so 24 is refused.
 */
#include "tools/datetime/ZQHour.h"

bool ZQHour::readFixed(std::istream& is) { return readDigits(is, 2, 0, 23); }
