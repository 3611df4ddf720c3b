/*
 * Converts text and numeric text to numeric text: text is cut before its first '.', while numeric
 * text is copied whole.
 */
#include "formatter/src/types/AsciiNumericType.h"

namespace {

// The length of the part before the first '.'.
int integerPartLength(const char* data, int length) {
  int i = 0;
  while (i < length && data[i] != '.') ++i;
  return i;
}

}  // namespace

AsciiNumericType::AsciiNumericType() : DataType(kAsciiNumeric, dataTypeName(kAsciiNumeric)) {}

int AsciiNumericType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int) const {
  // Tested here because integerPartLength reads through data before copyBytes can refuse it.
  if (length < 0 || (data == nullptr && length > 0)) {
    out = nullptr;
    return 0;
  }
  // "123.45" gives "123" with outLength 3; ".5" gives an empty buffer.
  return copyBytes(data, integerPartLength(data, length), out, outLength);
}

int AsciiNumericType::fromAsciiNumeric(const char* data, int length, char*& out, int& outLength) const {
  return copyBytes(data, length, out, outLength);
}
