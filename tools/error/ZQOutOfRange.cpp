/*
 * Adds a value and its bounds to an assertion violation, both in the readable text and in the
 * appended fields.
 */
#include "tools/error/ZQOutOfRange.h"

ZQOutOfRange::ZQOutOfRange(const char* originator, const char* info, int lower, int upper, int value)
    : ZQAssertionViolation(originator, info, 5), value_(value), lower_(lower), upper_(upper) {}

ZQString ZQOutOfRange::text() const {
  ZQString out = ZQAssertionViolation::text();
  // Only -1 for both bounds hides the numbers: bounds of -1 and 10 are still printed.
  // appendFields() writes all three in either case.
  if (lower_ == -1 && upper_ == -1) return out;
  out << "\n\tlower bound: " << lower_ << " , upper bound: " << upper_ << " , value: " << value_;
  return out;
}

void ZQOutOfRange::appendFields(ZQString& out) const {
  ZQAssertionViolation::appendFields(out);
  appendField(out, value_);
  appendField(out, lower_);
  appendField(out, upper_);
}
