#include "rules/include/StringValue.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "tools/misc/strfuncs.h"

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The first eight bytes of a text of that length, the first the most
// significant and zeros past its end.
uint64_t prefixOf(const char* text, size_t length) {
  constexpr size_t kBytes = 8;
  const size_t taken = length < kBytes ? length : kBytes;
  uint64_t prefix = 0;
  for (size_t i = 0; i < taken; ++i) prefix = prefix << 8 | static_cast<unsigned char>(text[i]);
  return taken == 0 ? 0 : prefix << (8 * (kBytes - taken));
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
    // Through locals: the stores into the folded text cannot change them,
    // so they are not read again for every letter.
    const auto* from = reinterpret_cast<const unsigned char*>(text_.data());
    char* to = folded_.data();
    for (size_t i = 0; i < length; ++i) to[i] = static_cast<char>(std::toupper(from[i]));
    orderPrefix_ = prefixOf(to, length);
  } else {
    folded_.clear();
    orderPrefix_ = prefixOf(text_.data(), length);
  }
  return 1;
}

int StringValue::asInt() const { return static_cast<int>(std::atol(text_.c_str())); }

double StringValue::asDouble() const { return std::atof(text_.c_str()); }

int StringValue::compare(const char* other) const {
  if (other == nullptr) return -1;
  return ignoreCase_ ? strCompareNoCase(text_.c_str(), other) : strCompare(text_.c_str(), other);
}
