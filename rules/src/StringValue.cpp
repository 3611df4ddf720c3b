#include "rules/include/StringValue.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "tools/misc/strfuncs.h"

int StringValue::set(const char* text, int ignoreCase, int trim) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  // The white space strTrimRight would cut, left out of the copy.
  if (trim) {
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) --length;
  }
  // A field's value is set again at every evaluation, and often to the text
  // it holds already (a code, a name): that text keeps its fold.
  if (ignoreCase == ignoreCase_ && length == text_.size() && std::memcmp(text, text_.data(), length) == 0) return 1;
  ignoreCase_ = ignoreCase;
  text_.assign(text, length);
  if (ignoreCase_) {
    folded_.resize(length);
    for (size_t i = 0; i < length; ++i) {
      folded_[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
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
