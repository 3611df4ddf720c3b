/*
 * Accepts any bytes as valid and turns both untyped bytes and ASCII text into this type by plain
 * copying through copyBytes, so neither conversion translates the content.
 */
#include "formatter/src/types/NotApplicableType.h"

NotApplicableType::NotApplicableType() : DataType(kNotApplicable, dataTypeName(kNotApplicable)) {}

int NotApplicableType::isValid(const char*, int) const { return 1; }

int NotApplicableType::fromNotApplicable(const char* data, int length, char*& out, int& outLength) const {
  return copyBytes(data, length, out, outLength);
}

int NotApplicableType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int) const {
  return copyBytes(data, length, out, outLength);
}
