/*
 * Bounds the fixed-width day at 31, whatever month it belongs to.
 */
#include "tools/datetime/ZQDay.h"

bool ZQDay::readFixed(std::istream& is) { return readDigits(is, 2, 1, 31); }
