/*
 * Formats an integer into one static buffer, which the next asText call overwrites.
 */
#include "rules/include/IntValue.h"

#include <cstdio>

char* valueTextBuffer() {
  static char buffer[kValueTextSize];
  return buffer;
}

const char* IntValue::asText() const {
  char* buffer = valueTextBuffer();
  std::snprintf(buffer, kValueTextSize, "%d", value_);
  return buffer;
}
