// DecimalValue: a fixed-point number held as a 32-bit whole part, which
// carries the sign, and the text of the digits after the point (at most 32
// characters). A negative number whose whole part is 0 keeps its sign as a
// leading '-' of the fraction. Numbers outside the 32-bit range are clamped
// to its ends and flagged, so that they still order below or above every
// number in range.
#ifndef ZQ_RULES_INCLUDE_DECIMALVALUE_H_
#define ZQ_RULES_INCLUDE_DECIMALVALUE_H_

#include <cstdint>

#include "rules/include/ValueBase.h"

class DecimalValue : public ValueBase {
 public:
  static constexpr int kFractionSize = 32;

  // No fraction yet: parse() or set() follows.
  DecimalValue() = default;
  DecimalValue(int32_t whole, const char* fraction) { set(whole, fraction); }
  DecimalValue(const DecimalValue& other) = default;

  // Stores the whole part and rebuilds the fraction from the text: a leading
  // '-', then its leading digits up to 32 characters; "0" when no digit
  // other than '0' is taken. Clears the range flags; returns 1.
  int set(int32_t whole, const char* fraction);
  // Reads a number from a text; 1 when it gave a number (clamped ones
  // included), 0 when it did not (the value is then 0 with an empty fraction).
  int parse(const char* text);

  int32_t whole() const { return whole_; }
  const char* fraction() const { return fraction_; }
  int belowRange() const { return belowRange_; }
  int aboveRange() const { return aboveRange_; }

  const char* asText() const override;
  int asInt() const override { return whole_; }
  double asDouble() const override;

  int compare(const DecimalValue& other) const;
  // Against the number of a whole part and a fraction text (none counts as "0").
  int compare(int32_t whole, const char* fraction) const;

 private:
  bool negativeFraction() const { return fraction_[0] == '-'; }
  const char* fractionDigits() const { return fraction_ + (negativeFraction() ? 1 : 0); }
  void clearTo(int32_t whole, const char* fraction);

  int32_t whole_ = 0;
  char fraction_[kFractionSize + 1] = {};
  int16_t fractionLength_ = 0;
  int16_t belowRange_ = 0;
  int16_t aboveRange_ = 0;
  bool hasFraction_ = false;
};

#endif  // ZQ_RULES_INCLUDE_DECIMALVALUE_H_
