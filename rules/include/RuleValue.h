// RuleValue: the typed value that the rules engine compares. It carries a
// value type code and owns the implementation of that type:
//
//   0 invalid type            none
//   1 integer                 IntValue
//   2 decimal                 DecimalValue
//   3 string, case ignored    StringValue
//   4 no value                none
//   5 string, case-sensitive  StringValue
//   6 date, 7 time, 8 date and time   DateTimeValue
//
// The empty flag marks a value that stands for an empty text (a field that
// is present with nothing in it).
#ifndef ZQ_RULES_INCLUDE_RULEVALUE_H_
#define ZQ_RULES_INCLUDE_RULEVALUE_H_

#include <cstdint>
#include <memory>

#include "rules/include/ValueBase.h"

enum RuleValueType : unsigned char {
  kValueInvalid = 0,
  kValueInt = 1,
  kValueDecimal = 2,
  kValueString = 3,
  kValueNone = 4,
  kValueCaseString = 5,
  kValueDate = 6,
  kValueTime = 7,
  kValueDateTime = 8,
};

class RuleValue {
 public:
  // No implementation, type 4, empty.
  RuleValue();
  explicit RuleValue(int32_t value);
  RuleValue(int32_t whole, const char* fraction);
  RuleValue(const char* text, int ignoreCase, int trim);
  RuleValue(const RuleValue& other);
  RuleValue& operator=(const RuleValue&) = delete;
  virtual ~RuleValue();

  int setInt(int32_t value);
  int setDecimal(int32_t whole, const char* fraction);
  // Type 3 when ignoreCase is set, else 5; empty when the stored text is.
  int setText(const char* text, int ignoreCase, int trim);
  // Converts a text to a value of the type; the result of that conversion
  // (0 for a decimal text that is no number, and for an unknown type).
  int setFromText(const char* text, int type, int trim);
  void setEmpty() { empty_ = 1; }

  int type() const { return type_; }
  int empty() const { return empty_; }
  const ValueBase* impl() const { return impl_.get(); }
  // 1 for an empty value, else the implementation's validity (0 without one).
  int isValid() const { return empty_ ? 1 : (impl_ != nullptr ? impl_->valid() : 0); }

  int compare(const RuleValue& other) const;
  int compare(int32_t value) const;
  int compare(int32_t whole, const char* fraction) const;
  int compare(const char* text) const;

 private:
  // The implementation as class C, made anew when it is of another class.
  template <typename C, typename... Args>
  C* implementationAs(Args... args);
  // implementationAs's step that makes it, apart from the step that finds it.
  template <typename C, typename... Args>
  C* madeImplementation(Args... args);
  // setFromText's steps for a decimal and a date or time: steps of their
  // own, so that the integer and string steps, which every field read of
  // those types takes, are left with nothing to save or restore.
  int setDecimalText(const char* text);
  int setDateTimeText(const char* text, int type);
  int compareSameType(const RuleValue& other) const;
  int compareByOtherType(const RuleValue& other) const;
  bool comparable() const { return impl_ != nullptr && type_ != kValueInvalid && type_ != kValueNone; }

  // Which class the implementation is of, so that a value set again and
  // again (a field's value at every message) keeps it without asking the
  // run-time type each time.
  enum ImplKind : unsigned char { kNoImpl, kIntImpl, kDecimalImpl, kStringImpl, kDateTimeImpl };
  template <typename C>
  static constexpr ImplKind kindOf();

  std::unique_ptr<ValueBase> impl_;
  unsigned char type_ = kValueNone;
  unsigned char empty_ = 1;
  ImplKind implKind_ = kNoImpl;
};

#endif  // ZQ_RULES_INCLUDE_RULEVALUE_H_
