/*
 * Keeps a date, a time or both as text, with the month at offset 4, the day at 6 and the time from
 * 8, so that comparing characters orders the values.
 */
#include "rules/include/DateTimeValue.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kDateLength = 8;
constexpr int kDateType = 6;
constexpr int kTimeType = 7;
}  // namespace

int DateTimeValue::set(const char* text, int type) {
  type_ = static_cast<unsigned char>(type);
  std::memset(text_, 0, sizeof text_);
  if (text != nullptr) std::strncpy(text_, text, kTextLength);
  bool zeroMonth = std::strncmp(text_ + 4, "00", 2) == 0;
  bool zeroDay = std::strncmp(text_ + 6, "00", 2) == 0;
  // A month or day of 00, as in 20240015, makes the value invalid, except for a time.
  valid_ = type != kTimeType && (zeroMonth || zeroDay) ? 0 : 1;
  return 1;
}

int DateTimeValue::asInt() const { return static_cast<int>(std::atol(text_)); }

double DateTimeValue::asDouble() const { return std::atof(text_); }

int DateTimeValue::compare(const DateTimeValue& other) const {
  if (type_ == kDateType) return std::memcmp(text_, other.text_, kDateLength);
  if (type_ == kTimeType) return std::strcmp(text_ + kDateLength, other.text_ + kDateLength);
  return std::strcmp(text_, other.text_);
}
