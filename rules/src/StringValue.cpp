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
  // A field's value is set again at every evaluation, and often to the text
  // it holds already (a code, a name): that text keeps its fold. Field
  // texts are short, so one pass compares them and finds their length.
  size_t length = 0;
  const char* held = text_.c_str();
  while (text[length] != '\0' && text[length] == held[length]) ++length;
  const bool same = text[length] == '\0' && length == text_.size();
  if (same && ignoreCase == ignoreCase_ && (!trim || length == 0 || !isBlank(text[length - 1]))) return 1;
  length += std::strlen(text + length);
  // The white space strTrimRight would cut, left out of the copy.
  if (trim) {
    while (length > 0 && isBlank(text[length - 1])) --length;
  }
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
  orderPrefix_ = prefixOf(orderText());
  return 1;
}

int StringValue::asInt() const { return static_cast<int>(std::atol(text_.c_str())); }

double StringValue::asDouble() const { return std::atof(text_.c_str()); }

int StringValue::compare(const char* other) const {
  if (other == nullptr) return -1;
  return ignoreCase_ ? strCompareNoCase(text_.c_str(), other) : strCompare(text_.c_str(), other);
}
