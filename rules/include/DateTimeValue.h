// DateTimeValue: a date (type 6), a time (7) or a date and time (8) held in
// the 14-character form YYYYMMDDHHMMSS; a time's date part may be zeros.
// A date whose month or day is "00" is not valid.
#ifndef ZQ_RULES_INCLUDE_DATETIMEVALUE_H_
#define ZQ_RULES_INCLUDE_DATETIMEVALUE_H_

#include "rules/include/ValueBase.h"

class DateTimeValue : public ValueBase {
 public:
  static constexpr int kTextLength = 14;

  DateTimeValue(const char* text, int type) { set(text, type); }
  DateTimeValue(const DateTimeValue& other) = default;

  // Stores the type and the first 14 characters of the text, judging its
  // validity. Returns 1.
  int set(const char* text, int type);

  int type() const { return type_; }

  const char* asText() const override { return text_; }
  int asInt() const override;
  double asDouble() const override;

  // By this value's type: a date compares the date parts, a time the time
  // parts, a date and time the whole texts.
  int compare(const DateTimeValue& other) const;

 private:
  char text_[kTextLength + 1] = {};
  unsigned char type_ = 8;
};

#endif  // ZQ_RULES_INCLUDE_DATETIMEVALUE_H_
