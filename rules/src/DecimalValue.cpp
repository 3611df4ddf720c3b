/*
 * Holds a decimal number as a 32-bit whole part and a string of fraction digits, and compares on
 * those digits instead of on binary fractions. Since a whole part of 0 has no sign, a value
 * between -1 and 0 keeps its minus as the first character of the fraction. parse marks numbers
 * outside the 32-bit range as below or above it, and compare and asDouble look at these marks
 * first.
 */
#include "rules/include/DecimalValue.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The digits as a decimal fraction between 0 and 1.
double fractionNumber(const char* digits) {
  double value = 0.0;
  double scale = 0.1;
  for (const char* p = digits; isDigit(*p); ++p, scale /= 10.0) value += (*p - '0') * scale;
  return value;
}

// Orders two digit strings as decimal fractions.
int compareFractionDigits(const char* a, const char* b) {
  while (*a != '\0' && *b != '\0') {
    if (*a != *b) return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
    ++a;
    ++b;
  }
  // Left-over zeros do not count: 5 equals 500, but is less than 501.
  for (const char* p = a; *p != '\0'; ++p) {
    if (*p != '0') return 1;
  }
  for (const char* p = b; *p != '\0'; ++p) {
    if (*p != '0') return -1;
  }
  return 0;
}

}  // namespace

int DecimalValue::set(int32_t whole, const char* fraction) {
  belowRange_ = aboveRange_ = 0;
  whole_ = whole;
  hasFraction_ = true;
  int length = 0;
  bool significant = false;
  if (fraction != nullptr) {
    const char* p = fraction;
    if (*p == '-') fraction_[length++] = *p++;
    for (; isDigit(*p) && length < kFractionSize; ++p) {
      if (*p != '0') significant = true;
      fraction_[length++] = *p;
    }
  }
  // Without a nonzero digit the fraction becomes a plain 0 and loses its sign, so -0.00 equals 0.
  if (!significant) {
    std::strcpy(fraction_, "0");
    length = 1;
  }
  fraction_[length] = '\0';
  fractionLength_ = static_cast<int16_t>(length);
  return 1;
}

void DecimalValue::clearTo(int32_t whole, const char* fraction) {
  belowRange_ = aboveRange_ = 0;
  whole_ = whole;
  hasFraction_ = true;
  std::snprintf(fraction_, sizeof fraction_, "%s", fraction);
  fractionLength_ = static_cast<int16_t>(std::strlen(fraction_));
}

int DecimalValue::parse(const char* text) {
  const char* p = text;
  while (p != nullptr && isBlank(*p)) ++p;
  // Both this exit and the one for a text that does not start like a number store 0 and return 0,
  // which tells them from a real zero.
  if (p == nullptr || *p == '\0') {
    clearTo(0, "");
    return 0;
  }
  if (*p == '.') return set(0, p + 1);
  if (!isDigit(*p) && *p != '+' && *p != '-') {
    clearTo(0, "");
    return 0;
  }
  double number = std::atof(p);
  if (*p == '-' && number < -2147483648.0) {
    clearTo(INT32_MIN, "0");
    belowRange_ = 1;
    return 1;
  }
  if (number > 2147483647.0) {
    clearTo(INT32_MAX, "0");
    aboveRange_ = 1;
    return 1;
  }
  int32_t whole = static_cast<int32_t>(std::atol(p));
  const char* point = std::strchr(p, '.');
  // The whole part of -0.25 is 0, so the minus moves into the fraction: set(0, "-25").
  if (whole == 0 && *p == '-') {
    char signedFraction[kFractionSize + 2] = "-";
    if (point != nullptr) std::snprintf(signedFraction + 1, sizeof signedFraction - 1, "%s", point + 1);
    return set(0, signedFraction);
  }
  return set(whole, point != nullptr ? point + 1 : nullptr);
}

const char* DecimalValue::asText() const {
  char* buffer = valueTextBuffer();
  std::snprintf(buffer, kValueTextSize, negativeFraction() ? "-%d.%s" : "%d.%s", whole_, fractionDigits());
  return buffer;
}

double DecimalValue::asDouble() const {
  if (belowRange_) return -2147483648.0;
  if (aboveRange_) return 2147483648.0;
  if (!hasFraction_) return whole_;
  double f = fractionNumber(fractionDigits());
  if (whole_ < 0) return whole_ - f;
  if (whole_ == 0 && negativeFraction()) return -f;
  return whole_ + f;
}

int DecimalValue::compare(const DecimalValue& other) const {
  // Two values below the range count as equal whatever their numbers were, and one alone is the
  // smaller; above the range it is the reverse.
  if (belowRange_ || other.belowRange_) return belowRange_ && other.belowRange_ ? 0 : (belowRange_ ? -1 : 1);
  if (aboveRange_ || other.aboveRange_) return aboveRange_ && other.aboveRange_ ? 0 : (aboveRange_ ? 1 : -1);
  if (whole_ != other.whole_) return whole_ < other.whole_ ? -1 : 1;
  int result;
  if (negativeFraction() != other.negativeFraction()) {
    result = negativeFraction() ? -1 : 1;
  } else {
    result = compareFractionDigits(fractionDigits(), other.fractionDigits());
  }
  // Below zero the larger fraction makes the smaller number: for -3.5 against -3.25 the digits 5
  // and 25 give 1, which is turned to -1.
  bool negative = whole_ < 0 || (negativeFraction() && other.negativeFraction());
  return negative ? -result : result;
}

int DecimalValue::compare(int32_t whole, const char* fraction) const {
  return compare(DecimalValue(whole, fraction != nullptr ? fraction : "0"));
}
