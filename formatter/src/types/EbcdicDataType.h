// Id 4: EBCDIC characters.
#ifndef ZQ_FORMATTER_SRC_TYPES_EBCDICDATATYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_EBCDICDATATYPE_H_

#include "formatter/src/types/DataType.h"

// Takes any bytes as valid EBCDIC data and supplies conversions from ASCII text, EBCDIC and
// date/time values, each leaving its result in out and outLength. The class adds no state of its
// own.
class EbcdicDataType : public DataType {
 public:
  EbcdicDataType();
  int isValid(const char* data, int length) const override;
  int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const override;
  int fromEbcdic(const char* data, int length, char*& out, int& outLength) const override;
  int fromDateTime(int sourceId, const char* data, int length, char*& out, int& outLength, int baseTypeId,
                   int attributeId) const override;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_EBCDICDATATYPE_H_
