#include "rules/include/StringValue.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "tools/misc/strfuncs.h"

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

uint64_t prefixOf(const std::string& text) {
  constexpr int kBytes = 8;
  const char* bytes = text.c_str();
  uint64_t prefix = 0;
  int i = 0;
  for (; i < kBytes && bytes[i] != '\0'; ++i) prefix = prefix << 8 | static_cast<unsigned char>(bytes[i]);
  return i == 0 ? 0 : prefix << (8 * (kBytes - i));
}

}  // namespace

int StringValue::set(const char* text, int ignoreCase, int trim) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  // The white space strTrimRight would cut, left out of the copy.
  if (trim) {
    while (length > 0 && isBlank(text[length - 1])) --length;
  }
  ignoreCase_ = ignoreCase;
  text_.assign(text, length);
  if (ignoreCase_) {
    folded_.resize(length);
    for (size_t i = 0; i < length; ++i) {
      folded_[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[i])));
    }
  } else {
    folded_.clear();
  }
  orderPrefix_ = prefixOf(orderText());
  return 1;
}

int StringValue::asInt() const { return static_cast<int>(std::atol(text_.c_str())); }

double StringValue::asDouble() const { return std::atof(text_.c_str()); }

int StringValue::compare(const char* other) const {
  if (other == nullptr) return -1;
  return ignoreCase_ ? strCompareNoCase(text_.c_str(), other) : strCompare(text_.c_str(), other);
}
