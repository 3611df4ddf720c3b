// Id 2: decimal digits; a '.' ends the integer part, which is all that counts.
#ifndef ZQ_FORMATTER_SRC_TYPES_ASCIINUMERICTYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_ASCIINUMERICTYPE_H_

#include "formatter/src/types/DataType.h"

class AsciiNumericType : public DataType {
 public:
  AsciiNumericType();
  // The bytes before the first '.' are all digits (none is valid too).
  int isValid(const char* data, int length) const override { return isNumericText(data, length); }
  // What isValid answers, without the type: the parse checks every numeric
  // field it finds and calls this directly, in one pass over the bytes.
  static int isNumericText(const char* data, int length) {
    if (length < 0 || (data == nullptr && length > 0)) return 0;
    for (int i = 0; i < length && data[i] != '.'; ++i) {
      if (data[i] < '0' || data[i] > '9') return 0;
    }
    return 1;
  }
  // When isNumericText holds, the length of the bytes before the first '.'
  // (all of them without one), else -1: the check and the cut a conversion
  // to numeric text makes, in one pass.
  static int checkedIntegerPart(const char* data, int length) {
    if (length < 0 || (data == nullptr && length > 0)) return -1;
    // One compare a digit: a byte below '0' wraps above 9.
    for (int i = 0; i < length; ++i) {
      if (static_cast<unsigned char>(data[i] - '0') > 9) return data[i] == '.' ? i : -1;
    }
    return length;
  }
  // The bytes before the first '.'.
  int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const override;
  int fromAsciiNumeric(const char* data, int length, char*& out, int& outLength) const override;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_ASCIINUMERICTYPE_H_
