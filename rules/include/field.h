// FieldFetcher: reads the values of message fields, through the formatter
// that parsed the message, for the operations of one evaluation. It keeps
// two value holders, one for an operation's field and one for its second
// field, which every operation that reads a field sets again.
#ifndef RULES_INCLUDE_FIELD_H_
#define RULES_INCLUDE_FIELD_H_

#include <memory>

#include "rules/include/RuleValue.h"

class FormatterHolder;

class FieldFetcher {
 public:
  // 0 for a null holder (the previous one stays); else 1.
  int setFormatter(FormatterHolder* holder);
  FormatterHolder* formatter() const { return formatter_; }

  // The first instance of the named field converted to the value type (its
  // trailing white space cut first when trim is set), or null when there is
  // no formatter, no such field or no such value type. A field present with
  // an empty text gives a value marked empty.
  const RuleValue* fetchFirst(const char* fieldName, int valueType, int trim) {
    return fetch(first_, fieldName, valueType, trim);
  }
  const RuleValue* fetchSecond(const char* fieldName, int valueType, int trim) {
    return fetch(second_, fieldName, valueType, trim);
  }

 private:
  const RuleValue* fetch(std::unique_ptr<RuleValue>& holder, const char* fieldName, int valueType, int trim);

  std::unique_ptr<RuleValue> first_;
  std::unique_ptr<RuleValue> second_;
  FormatterHolder* formatter_ = nullptr;  // not owned
};

#endif  // RULES_INCLUDE_FIELD_H_
