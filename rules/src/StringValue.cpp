#include "rules/include/StringValue.h"

#include <cstdlib>
#include <vector>

#include "tools/misc/strfuncs.h"

int StringValue::set(const char* text, int ignoreCase, int trim) {
  ignoreCase_ = ignoreCase;
  text_.assign(text != nullptr ? text : "");
  if (trim && !text_.empty()) {
    std::vector<char> copy(text_.begin(), text_.end());
    copy.push_back('\0');
    text_.resize(strTrimRight(copy.data(), static_cast<int>(copy.size() - 1)));
  }
  return 1;
}

int StringValue::asInt() const { return static_cast<int>(std::atol(text_.c_str())); }

double StringValue::asDouble() const { return std::atof(text_.c_str()); }

int StringValue::compare(const char* other) const {
  if (other == nullptr) return -1;
  return ignoreCase_ ? strCompareNoCase(text_.c_str(), other) : strCompare(text_.c_str(), other);
}
