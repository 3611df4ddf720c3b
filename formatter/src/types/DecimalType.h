// Ids 17 and 18: decimal numbers with grouping characters. International
// (17) groups with '.' and marks the fraction with ','; U.S. (18) the reverse.
#ifndef ZQ_FORMATTER_SRC_TYPES_DECIMALTYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_DECIMALTYPE_H_

#include "formatter/src/types/DataType.h"

class DecimalType : public DataType {
 public:
  explicit DecimalType(int id);

  // Groups of three digits, each after a grouping character, in the right
  // number for the integer digits; digits only after the decimal character.
  int isValid(const char* data, int length) const override;
  DecimalType* asDecimal() override { return this; }
  // Text to grouped form; the result always carries the decimal character.
  int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const override;

  // Grouped form to text with '.' as the decimal point.
  int toText(const char* data, int length, char*& out, int& outLength) const;

  char grouping() const { return grouping_; }
  char decimal() const { return decimal_; }

 private:
  // The character that marks the fraction in a text coming in: '.' for U.S.
  // data. International data may arrive in its own style ("1.234,56") or as
  // engine text ("1234.56"): ',' marks the fraction when the text holds one,
  // else '.'.
  char incomingPoint(const char* data, int length) const;

  char grouping_;
  char decimal_;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_DECIMALTYPE_H_
