// Ids 5 and 6: packed decimal, two digits per byte with the sign in the low
// nibble of the last byte (C positive, D negative, F unsigned).
#ifndef ZQ_FORMATTER_SRC_TYPES_PACKEDDECIMALTYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_PACKEDDECIMALTYPE_H_

#include "formatter/src/types/DataType.h"

class PackedDecimalType : public DataType {
 public:
  // Id 5 or 6, with implied decimal places.
  PackedDecimalType(int id, int decimalPlaces);

  // More than 16 bytes raises kFmtDataOverflow.
  int isValid(const char* data, int length) const override;
  PackedDecimalType* asPacked() override { return this; }
  int getDecimalPlaces() const override { return decimalPlaces_; }
  // Text to packed bytes; a decimal point is dropped, not aligned. More than
  // 32 digits raise kFmtDataOverflow.
  int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const override;

  // Packed bytes to text, with the point before the last decimalPlaces digits.
  int toText(const char* data, int length, int decimalPlaces, char*& out, int& outLength) const;

 private:
  int decimalPlaces_;
  int signed_;
  int positiveSign_;
  int negativeSign_;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_PACKEDDECIMALTYPE_H_
