#include "rules/include/StringValue.h"

#include <cctype>
#include <cstdlib>

#include "tools/misc/strfuncs.h"

int StringValue::set(const char* text, int ignoreCase, int trim) {
  ignoreCase_ = ignoreCase;
  text_.assign(text != nullptr ? text : "");
  if (trim) {
    // The white space strTrimRight would cut, cut in place.
    size_t length = text_.size();
    while (length > 0 && std::isspace(static_cast<unsigned char>(text_[length - 1]))) --length;
    text_.resize(length);
  }
  if (ignoreCase_) {
    folded_.resize(text_.size());
    for (size_t i = 0; i < text_.size(); ++i) {
      folded_[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[i])));
    }
  } else {
    folded_.clear();
  }
  return 1;
}

int StringValue::asInt() const { return static_cast<int>(std::atol(text_.c_str())); }

double StringValue::asDouble() const { return std::atof(text_.c_str()); }

int StringValue::compare(const char* other) const {
  if (other == nullptr) return -1;
  return ignoreCase_ ? strCompareNoCase(text_.c_str(), other) : strCompare(text_.c_str(), other);
}
