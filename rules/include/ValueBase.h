// ValueBase: one typed value of the rules engine (integer, decimal, string
// or date/time), seen through its text, integer and floating forms.
//
// The text forms of integers and decimals are written into one buffer
// shared by the process (valueTextBuffer) and stay valid until the next such
// call: the engine runs on one thread and reads each text at once.
#ifndef ZQ_RULES_INCLUDE_VALUEBASE_H_
#define ZQ_RULES_INCLUDE_VALUEBASE_H_

class ValueBase {
 public:
  ValueBase() = default;
  ValueBase(const ValueBase&) = default;
  ValueBase& operator=(const ValueBase&) = default;
  virtual ~ValueBase() = default;

  virtual const char* asText() const = 0;
  virtual int asInt() const = 0;
  virtual double asDouble() const = 0;

  // 0 only for a date whose month or day is "00".
  int valid() const { return valid_; }

 protected:
  int valid_ = 1;
};

// The shared buffer of the integer and decimal text forms: room for an
// 11-character whole part, a sign, the point and 32 fraction digits.
constexpr int kValueTextSize = 64;
char* valueTextBuffer();

#endif  // ZQ_RULES_INCLUDE_VALUEBASE_H_
