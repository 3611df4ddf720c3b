/*
 * Does arithmetic on values that are either a 64-bit integer or a double, and turns them into
 * decimal text. The four operators go through combine, which stays with integers when both sides
 * are integers and otherwise computes in double. combine ends in record, which keeps the status in
 * the value and also adds it to a process-wide word; that word gathers bits over many operations
 * until clearMathStatus resets it. format uses neither the locale nor the status.
 */
#include "formatter/src/controls/MathValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

int32_t statusWord = 0;

constexpr int kMaxPrecision = 290;

// Results are formed in uint64_t, where overflow wraps modulo 2^64; in int64_t it would be
// undefined.
int64_t wrap(uint64_t value) { return static_cast<int64_t>(value); }

int64_t integerQuotient(int64_t dividend, int64_t divisor) {
  // The one quotient that does not fit wraps around like the other
  // integer operations.
  if (divisor == -1) return wrap(0 - static_cast<uint64_t>(dividend));
  // Truncates toward zero: -7 / 2 is -3. The divisor is not 0 here, as combine handles that case
  // first.
  return dividend / divisor;
}

std::string fixedText(double value, int decimals) {
  // Holds the largest double in fixed form: 309 whole digits, sign, point and the six decimals
  // that format asks for make 317 characters.
  char text[400];
  auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  return std::string(text, result.ptr);
}

// Adds one to the last digit of a run of digits, carrying to the left;
// a carry past the first digit puts a "1" in front.
void incrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

int32_t mathStatus() { return statusWord; }
void clearMathStatus() { statusWord = 0; }

MathValue MathValue::ofInteger(int64_t value) {
  MathValue result;
  result.setInteger(value);
  return result;
}

MathValue MathValue::ofDouble(double value) {
  MathValue result;
  result.setDouble(value);
  return result;
}

void MathValue::setInteger(int64_t value) {
  kind_ = kInteger;
  integer_ = value;
  double_ = 0.0;
}

void MathValue::setDouble(double value) {
  kind_ = kDouble;
  double_ = value;
  integer_ = 0;
}

double MathValue::asDouble() const { return kind_ == kInteger ? static_cast<double>(integer_) : double_; }

MathValue& MathValue::operator+=(const MathValue& other) {
  combine(other, kAdd);
  return *this;
}

MathValue& MathValue::operator-=(const MathValue& other) {
  combine(other, kSubtract);
  return *this;
}

MathValue& MathValue::operator*=(const MathValue& other) {
  combine(other, kMultiply);
  return *this;
}

MathValue& MathValue::operator/=(const MathValue& other) {
  combine(other, kDivide);
  return *this;
}

void MathValue::combine(const MathValue& other, Operation operation) {
  if (kind_ == kInteger && other.kind_ == kInteger) {
    const uint64_t a = static_cast<uint64_t>(integer_);
    const uint64_t b = static_cast<uint64_t>(other.integer_);
    switch (operation) {
      case kAdd:
        setInteger(wrap(a + b));
        break;
      case kSubtract:
        setInteger(wrap(a - b));
        break;
      case kMultiply:
        setInteger(wrap(a * b));
        break;
      case kDivide:
        if (other.integer_ == 0) {
          setInteger(int64_t{0});
          // Returns before the record(0) below, which would replace the value's own status with 0.
          record(kDivideByZero);
          return;
        }
        setInteger(integerQuotient(integer_, other.integer_));
        break;
    }
    record(0);
    return;
  }
  const double a = asDouble();
  const double b = other.asDouble();
  switch (operation) {
    case kAdd:
      setDouble(a + b);
      break;
    case kSubtract:
      setDouble(a - b);
      break;
    case kMultiply:
      setDouble(a * b);
      break;
    case kDivide:
      if (b == 0.0) {
        setDouble(0.0);
        record(kDivideByZero);
        return;
      }
      setDouble(a / b);
      break;
  }
  record(std::isfinite(double_) ? 0 : kNotFinite);
}

void MathValue::record(int32_t status) {
  // A status of 0 resets the value's own status but leaves earlier bits in the shared word.
  status_ = status;
  statusWord |= status;
}

std::string MathValue::format(int roundingMode, int precision) const {
  precision = std::clamp(precision, 0, kMaxPrecision);
  if (kind_ == kInteger) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof(digits), integer_).ptr;
    std::string text(digits, end);
    if (precision > 0) text += "." + std::string(static_cast<size_t>(precision), '0');
    return text;
  }
  const std::string six = fixedText(double_, 6);
  const size_t point = six.find('.');
  // The sign is set aside so that the carry runs over digits alone; rounding up therefore goes
  // away from zero, -2.5 to -3.
  const bool negative = !six.empty() && six[0] == '-';
  std::string whole = six.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
  std::string decimals = point == std::string::npos ? std::string() : six.substr(point + 1);
  if (static_cast<size_t>(precision) >= decimals.size()) {
    decimals.append(static_cast<size_t>(precision) - decimals.size(), '0');
  } else {
    // In this branch precision is below the number of decimals, so the index is valid.
    const bool roundUp = roundingMode == 0 && decimals[static_cast<size_t>(precision)] >= '5';
    decimals.resize(static_cast<size_t>(precision));
    if (roundUp) {
      // Whole part and decimals are joined so that a carry can cross the point: 9.996 at precision
      // 2 gives "999", then "1000", split again into "10" and "00".
      std::string digits = whole + decimals;
      incrementDigits(digits);
      whole = digits.substr(0, digits.size() - decimals.size());
      decimals = digits.substr(whole.size());
    }
  }
  std::string text = negative ? "-" + whole : whole;
  if (precision > 0) text += "." + decimals;
  return text;
}
