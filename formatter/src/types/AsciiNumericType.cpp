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

int AsciiNumericType::isValid(const char* data, int length) const {
  if (length < 0 || (data == nullptr && length > 0)) return 0;
  int end = integerPartLength(data, length);
  for (int i = 0; i < end; ++i) {
    if (data[i] < '0' || data[i] > '9') return 0;
  }
  return 1;
}

int AsciiNumericType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int) const {
  if (length < 0 || (data == nullptr && length > 0)) {
    out = nullptr;
    return 0;
  }
  return copyBytes(data, integerPartLength(data, length), out, outLength);
}

int AsciiNumericType::fromAsciiNumeric(const char* data, int length, char*& out, int& outLength) const {
  return copyBytes(data, length, out, outLength);
}
