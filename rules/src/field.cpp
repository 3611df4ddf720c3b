#include "rules/include/field.h"

#include <cstring>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "tools/misc/strfuncs.h"

int FieldFetcher::setFormatter(FormatterHolder* holder) {
  if (holder == nullptr) return 0;
  formatter_ = holder;
  return 1;
}

const RuleValue* FieldFetcher::fetch(std::unique_ptr<RuleValue>& holder, const char* fieldName, int valueType,
                                     int trim) {
  Formatter* formatter = formatter_ != nullptr ? formatter_->formatter() : nullptr;
  if (formatter == nullptr || fieldName == nullptr) return nullptr;
  const char* text = formatter->getFieldAscii(fieldName, 0);
  if (text == nullptr) return nullptr;
  if (holder == nullptr) holder = std::make_unique<RuleValue>();
  if (valueType < kValueInt || valueType > kValueDateTime) {
    holder->setDecimal(0, nullptr);
    return nullptr;
  }
  std::vector<char> copy;
  if (trim) {
    copy.assign(text, text + std::strlen(text) + 1);
    strTrimRight(copy.data(), static_cast<int>(copy.size() - 1));
    text = copy.data();
  }
  if (text[0] == '\0') {
    holder->setEmpty();
  } else {
    holder->setFromText(text, valueType, 0);
  }
  return holder.get();
}
