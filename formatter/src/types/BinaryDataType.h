// Id 3: raw bytes, written as hexadecimal text.
#ifndef ZQ_FORMATTER_SRC_TYPES_BINARYDATATYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_BINARYDATATYPE_H_

#include "formatter/src/types/DataType.h"

class BinaryDataType : public DataType {
 public:
  BinaryDataType();
  int isValid(const char* data, int length) const override;
  // Hexadecimal text (an optional "0x" or "0X" first) to bytes; an odd number
  // of characters raises kFmtBadBinary.
  int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const override;
  int fromBinary(const char* data, int length, char*& out, int& outLength, int prefixMode) const override;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_BINARYDATATYPE_H_
