// StringValue: a text value compared either ignoring letter case or byte by
// byte; also the key of the name lists.
#ifndef RULES_INCLUDE_STRINGVALUE_H_
#define RULES_INCLUDE_STRINGVALUE_H_

#include <string>

#include "rules/include/ValueBase.h"

class StringValue : public ValueBase {
 public:
  StringValue() = default;
  StringValue(const char* text, int ignoreCase, int trim) { set(text, ignoreCase, trim); }
  StringValue(const StringValue& other) = default;

  // Stores a copy of the text (null stores the empty text), with its
  // trailing white space cut when trim is set. Returns 1.
  int set(const char* text, int ignoreCase, int trim);

  const char* text() const { return text_.c_str(); }
  int ignoreCase() const { return ignoreCase_; }

  const char* asText() const override { return text_.c_str(); }
  int asInt() const override;
  double asDouble() const override;

  // -1 for a null text; otherwise ignoring case when this value does, else
  // byte by byte; this value's text first.
  int compare(const char* other) const;
  int compare(const StringValue& other) const { return compare(other.text()); }

 private:
  std::string text_;
  int ignoreCase_ = 1;
};

#endif  // RULES_INCLUDE_STRINGVALUE_H_
