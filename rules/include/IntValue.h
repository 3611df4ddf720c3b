// IntValue: a 32-bit integer value; also the integer key of the rule-set
// cache's groups and entries.
#ifndef ZQ_RULES_INCLUDE_INTVALUE_H_
#define ZQ_RULES_INCLUDE_INTVALUE_H_

#include <cstdint>

#include "rules/include/ValueBase.h"

class IntValue : public ValueBase {
 public:
  explicit IntValue(int32_t value = 0) : value_(value) {}
  IntValue(const IntValue& other) : ValueBase(), value_(other.value_) {}

  int set(int32_t value) {
    value_ = value;
    return 1;
  }
  int32_t value() const { return value_; }

  const char* asText() const override;
  int asInt() const override { return value_; }
  double asDouble() const override { return value_; }

  int compare(int32_t other) const { return value_ < other ? -1 : (value_ > other ? 1 : 0); }
  int compare(const IntValue& other) const { return compare(other.value_); }

 private:
  int32_t value_;
};

#endif  // ZQ_RULES_INCLUDE_INTVALUE_H_
