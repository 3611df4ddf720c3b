// MathValue: a number of a math expression, a signed 64-bit integer or a
// double, with the status of the last operation on it.
//
// Two integers add, subtract and multiply as 64-bit integers (wrapping
// around) and divide with the quotient cut toward zero; anything else is
// computed in doubles. A zero divisor gives the value 0 and status 1; a
// double result that is not finite gives status 4. Each status is also
// ORed into the process-wide math status word (mathStatus), which the
// expression parser turns into its error mask.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_MATHVALUE_H_
#define ZQ_FORMATTER_SRC_CONTROLS_MATHVALUE_H_

#include <cstdint>
#include <string>

class MathValue {
 public:
  enum Kind : int32_t { kInteger = 1, kDouble = 2 };
  enum Status : int32_t { kDivideByZero = 1, kRangeError = 2, kNotFinite = 4, kStatusUnusable = 8 };

  // The integer 0.
  MathValue() = default;
  static MathValue ofInteger(int64_t value);
  static MathValue ofDouble(double value);

  void setInteger(int32_t value) { setInteger(static_cast<int64_t>(value)); }
  void setInteger(int64_t value);
  void setDouble(double value);

  MathValue& operator+=(const MathValue& other);
  MathValue& operator-=(const MathValue& other);
  MathValue& operator*=(const MathValue& other);
  MathValue& operator/=(const MathValue& other);

  Kind kind() const { return kind_; }
  int64_t integer() const { return integer_; }
  double asDouble() const;
  int32_t status() const { return status_; }

  // The value as text: an integer with `precision` zero decimals; a double
  // with exactly `precision` decimals of its six-decimal form, rounded half
  // up by the first dropped digit when roundingMode is 0, else cut. A
  // precision of 0 gives no decimal point. Precisions above 290 count as
  // 290. The text never depends on the program's locale.
  std::string format(int roundingMode, int precision) const;

 private:
  enum Operation { kAdd, kSubtract, kMultiply, kDivide };
  void combine(const MathValue& other, Operation operation);
  void record(int32_t status);

  Kind kind_ = kInteger;
  int64_t integer_ = 0;
  double double_ = 0.0;
  int32_t status_ = 0;
};

// The process-wide status word: the OR of the statuses since it was last
// cleared.
int32_t mathStatus();
void clearMathStatus();

#endif  // ZQ_FORMATTER_SRC_CONTROLS_MATHVALUE_H_
