/*
 * Edits text in place in fixed buffers and orders texts that may be null. Both comparisons settle
 * identical pointers and nulls first, so the byte work sees real texts, and a text sorts below a
 * longer one that it begins.
 */
#include "tools/misc/strfuncs.h"

#include <cctype>
#include <cstring>

int strTrimRight(char* text, int length) {
  if (text == nullptr || length <= 0) return 0;
  // The cast matters because isspace is undefined for negative char values other than EOF.
  while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) {
    text[--length] = '\0';
  }
  return length;
}

int strPadRight(char* text, int width, int size) {
  if (text == nullptr) return 0;
  const bool fits = size > width;
  // With width 5 and size 4 the target is 3, which leaves byte 3 for the terminator; size 0 gives
  // -1, so nothing is written.
  const int target = fits ? width : size - 1;
  const int length = static_cast<int>(std::strlen(text));
  if (length < target) {
    std::memset(text + length, ' ', target - length);
    text[target] = '\0';
  }
  return fits ? 1 : 0;
}

int strCompareNoCase(const char* a, const char* b) {
  if (a == b) return 0;
  if (b == nullptr) return 1;
  if (a == nullptr) return -1;
  if (*b == '\0') return *a == '\0' ? 0 : 1;
  if (*a == '\0') return -1;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  int difference = 0;
  for (;; ++p, ++q) {
    // Equal bytes are equal in either case: only differing ones are folded.
    if (*p == *q) {
      if (*p == '\0') break;
      continue;
    }
    difference = std::toupper(*p) - std::toupper(*q);
    if (difference != 0) break;
  }
  // When a ends first the result is exactly -1, not the byte difference.
  if (*p == '\0' && *q != '\0') return -1;
  return difference;
}

int strCompare(const char* a, const char* b) {
  if (a == b) return 0;
  if (b == nullptr) return 1;
  if (a == nullptr) return -1;
  const int result = std::strcmp(a, b);  // compares as unsigned char
  return (result > 0) - (result < 0);
}
