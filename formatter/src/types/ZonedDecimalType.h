// Ids 7 and 8: zoned decimal, one digit per byte in the low nibble; the zone
// of every byte is F except the last one's, which holds the sign (C positive,
// D negative, F unsigned).
#ifndef ZQ_FORMATTER_SRC_TYPES_ZONEDDECIMALTYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_ZONEDDECIMALTYPE_H_

#include "formatter/src/types/DataType.h"

class ZonedDecimalType : public DataType {
 public:
  // Id 7 or 8, with implied decimal places.
  ZonedDecimalType(int id, int decimalPlaces);

  int isValid(const char* data, int length) const override;
  ZonedDecimalType* asZoned() override { return this; }
  int getDecimalPlaces() const override { return decimalPlaces_; }
  // Text to zoned bytes; '.' and ',' are dropped, a leading sign marks the
  // last byte of a signed type.
  int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const override;

  // Zoned bytes to text, with the point before the last decimalPlaces digits.
  int toText(const char* data, int length, int decimalPlaces, char*& out, int& outLength) const;

 private:
  int decimalPlaces_;
  int signed_;
  int positiveMask_;
  int negativeMask_;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_ZONEDDECIMALTYPE_H_
