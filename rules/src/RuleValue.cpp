/*
 * Holds one value of a changing type behind a single implementation object and compares it with
 * other values or with plain numbers and texts. The setters go through implementationAs, which
 * reuses the object while its class stays the same, and then set type_ and empty_. type_ tells how
 * to compare and implKind_ which class impl_ has; the two string types share StringValue, and the
 * three date and time types share DateTimeValue. Two values of equal type are compared directly,
 * others after conversion to the type of the right-hand side.
 */
#include "rules/include/RuleValue.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "rules/include/DateTimeValue.h"
#include "rules/include/DecimalValue.h"
#include "rules/include/IntValue.h"
#include "rules/include/StringValue.h"
#include "tools/misc/strfuncs.h"

namespace {

int sign(float difference) { return difference > 0 ? 1 : (difference < 0 ? -1 : 0); }

// The difference of two numbers as single precision values.
int compareSingle(double a, double b) {
  float first = static_cast<float>(a);
  return sign(static_cast<float>(static_cast<double>(first) - b));
}

// Null, or a class not listed here, gives null; a new value class needs a line here, or copies
// lose their value.
std::unique_ptr<ValueBase> copyOf(const ValueBase* impl) {
  if (auto* i = dynamic_cast<const IntValue*>(impl)) return std::make_unique<IntValue>(*i);
  if (auto* d = dynamic_cast<const DecimalValue*>(impl)) return std::make_unique<DecimalValue>(*d);
  if (auto* s = dynamic_cast<const StringValue*>(impl)) return std::make_unique<StringValue>(*s);
  if (auto* t = dynamic_cast<const DateTimeValue*>(impl)) return std::make_unique<DateTimeValue>(*t);
  return nullptr;
}

// What atol gives for the text. A field's number is read at every
// evaluation, and most are a few digits with at most a sign: those are
// added up here, with no call and no locale; any other text (white space
// first, or so many digits that the sum could overflow) goes to atol.
long textToLong(const char* text) {
  constexpr int kSafeDigits = 18;  // never beyond a 64-bit long
  const char* p = text + (text[0] == '-' || text[0] == '+' ? 1 : 0);
  long value = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Eighteen nines are still below 2 to the power 63; a nineteenth digit hands the whole text,
    // sign included, to atol.
    if (++digits > kSafeDigits) return std::atol(text);
    value = value * 10 + (*p - '0');
  }
  if (digits == 0) return std::atol(text);
  return text[0] == '-' ? -value : value;
}

}  // namespace

RuleValue::RuleValue() = default;

RuleValue::RuleValue(int32_t value) { setInt(value); }

RuleValue::RuleValue(int32_t whole, const char* fraction) { setDecimal(whole, fraction); }

RuleValue::RuleValue(const char* text, int ignoreCase, int trim) { setText(text, ignoreCase, trim); }

// An empty, none or invalid value is copied without its implementation. The copy of an empty text
// keeps type_ and empty_, but has a null impl_ when it is compared.
RuleValue::RuleValue(const RuleValue& other) : type_(other.type_), empty_(other.empty_) {
  if (!other.empty_ && other.type_ != kValueInvalid && other.type_ != kValueNone) {
    impl_ = copyOf(other.impl_.get());
    if (impl_ != nullptr) implKind_ = other.implKind_;
  }
}

RuleValue::~RuleValue() = default;

template <typename C>
constexpr RuleValue::ImplKind RuleValue::kindOf() {
  if constexpr (std::is_same_v<C, IntValue>) return kIntImpl;
  if constexpr (std::is_same_v<C, DecimalValue>) return kDecimalImpl;
  if constexpr (std::is_same_v<C, StringValue>) return kStringImpl;
  if constexpr (std::is_same_v<C, DateTimeValue>) return kDateTimeImpl;
  return kNoImpl;
}

// The arguments count only when a new object is made, so a setter must still call set or parse on
// the result to cover the reused one.
template <typename C, typename... Args>
C* RuleValue::implementationAs(Args... args) {
  static_assert(kindOf<C>() != kNoImpl);
  // The kind is only ever set beside an implementation of that class.
  if (implKind_ == kindOf<C>()) [[likely]]
    return static_cast<C*>(impl_.get());
  return madeImplementation<C>(args...);
}

template <typename C, typename... Args>
[[gnu::noinline]] C* RuleValue::madeImplementation(Args... args) {
  auto made = std::make_unique<C>(args...);
  C* kept = made.get();
  // The old object dies here, and with it any pointer to it or to text it holds.
  impl_ = std::move(made);
  implKind_ = kindOf<C>();
  return kept;
}

int RuleValue::setInt(int32_t value) {
  implementationAs<IntValue>(value)->set(value);
  type_ = kValueInt;
  empty_ = 0;
  return 1;
}

int RuleValue::setDecimal(int32_t whole, const char* fraction) {
  implementationAs<DecimalValue>()->set(whole, fraction);
  type_ = kValueDecimal;
  empty_ = 0;
  return 1;
}

int RuleValue::setText(const char* text, int ignoreCase, int trim) {
  StringValue* value = implementationAs<StringValue>();
  value->set(text, ignoreCase, trim);
  type_ = ignoreCase ? kValueString : kValueCaseString;
  // Judged on the stored text, after whatever set did to it.
  empty_ = value->text()[0] == '\0' ? 1 : 0;
  return 1;
}

int RuleValue::setDecimalText(const char* text) {
  // A text that is no number returns 0, but the value still becomes a decimal 0 that is not empty.
  int parsed = implementationAs<DecimalValue>()->parse(text);
  type_ = kValueDecimal;
  empty_ = 0;
  return parsed;
}

int RuleValue::setDateTimeText(const char* text, int type) {
  implementationAs<DateTimeValue>(text, type)->set(text, type);
  type_ = static_cast<unsigned char>(type);
  empty_ = 0;
  return 1;
}

int RuleValue::setFromText(const char* text, int type, int trim) {
  switch (type) {
    case kValueInt:
      // Reading stops at the first character that is no digit, so 12abc gives 12; null gives 0.
      return setInt(static_cast<int32_t>(text != nullptr ? textToLong(text) : 0));
    case kValueDecimal:
      return setDecimalText(text);
    case kValueString:
      return setText(text, 1, trim);
    case kValueNone:
      // Only the type changes: impl_ stays, ready for reuse, and empty_ keeps its former state.
      type_ = kValueNone;
      return 1;
    case kValueCaseString:
      return setText(text, 0, trim);
    case kValueDate:
    case kValueTime:
    case kValueDateTime:
      return setDateTimeText(text, type);
    default:
      type_ = kValueInvalid;
      return 0;
  }
}

int RuleValue::compare(const RuleValue& other) const {
  // A value without an implementation sorts before one that has it; two without are equal.
  if (impl_ == nullptr || other.impl_ == nullptr) {
    return impl_ == other.impl_ ? 0 : (impl_ == nullptr ? -1 : 1);
  }
  return type_ == other.type_ ? compareSameType(other) : compareByOtherType(other);
}

// The static casts hold because compare has checked that both objects exist and have equal types,
// and the setters pair each type with its class.
int RuleValue::compareSameType(const RuleValue& other) const {
  const ValueBase* a = impl_.get();
  const ValueBase* b = other.impl_.get();
  switch (type_) {
    case kValueInt:
      return static_cast<const IntValue*>(a)->compare(*static_cast<const IntValue*>(b));
    case kValueDecimal:
      return static_cast<const DecimalValue*>(a)->compare(*static_cast<const DecimalValue*>(b));
    case kValueString:
    case kValueCaseString:
      return static_cast<const StringValue*>(a)->compare(*static_cast<const StringValue*>(b));
    case kValueDate:
    case kValueTime:
    case kValueDateTime:
      return static_cast<const DateTimeValue*>(a)->compare(*static_cast<const DateTimeValue*>(b));
    default:
      return 0;
  }
}

// The right-hand type rules, so swapping the sides can change the kind of comparison: the integer
// 9 against the text 10 compares two texts, the text 10 against the integer 9 two integers.
int RuleValue::compareByOtherType(const RuleValue& other) const {
  switch (other.type_) {
    case kValueInvalid:
    case kValueNone:
      return 0;
    case kValueInt: {
      int a = impl_->asInt();
      int b = other.impl_->asInt();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    case kValueDecimal:
      return compareSingle(impl_->asDouble(), other.impl_->asDouble());
    case kValueString:
    case kValueDate:
    case kValueTime:
    case kValueDateTime:
    case kValueCaseString: {
      // Integer and decimal texts share one buffer: keep the first text.
      std::string mine = impl_->asText();
      return strCompare(mine.c_str(), other.impl_->asText());
    }
    default:
      return 1;
  }
}

int RuleValue::compare(int32_t value) const {
  // A value that is not comparable ranks below every number, and below every text in the overload
  // for texts.
  if (!comparable()) return -1;
  int mine = impl_->asInt();
  return mine < value ? -1 : (mine > value ? 1 : 0);
}

int RuleValue::compare(int32_t whole, const char* fraction) const {
  if (!comparable()) return -1;
  // Two decimals are compared by their digits; other types go through floating point, which holds
  // fewer of them.
  if (type_ == kValueDecimal) return static_cast<const DecimalValue*>(impl_.get())->compare(whole, fraction);
  DecimalValue number(whole, fraction != nullptr && fraction[0] != '\0' ? fraction : "0");
  return compareSingle(impl_->asDouble(), number.asDouble());
}

int RuleValue::compare(const char* text) const {
  if (!comparable()) return -1;
  // Case counts only for kValueCaseString; numbers are compared here by their printed text.
  return type_ == kValueCaseString ? strCompare(impl_->asText(), text) : strCompareNoCase(impl_->asText(), text);
}
