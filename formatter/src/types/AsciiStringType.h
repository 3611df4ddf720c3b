// Id 1: text, the hub through which every other type converts.
#ifndef ZQ_FORMATTER_SRC_TYPES_ASCIISTRINGTYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_ASCIISTRINGTYPE_H_

#include "formatter/src/types/DataType.h"

// The from methods are reached through DataType::convertFrom, called on this object as the
// destination with the source's id. They return 0 on failure; on success the caller owns the
// buffer in out and frees it with delete[].
class AsciiStringType : public DataType {
 public:
  AsciiStringType();
  // Accepts any bytes, without looking at them.
  int isValid(const char* data, int length) const override;
  int fromNotApplicable(const char* data, int length, char*& out, int& outLength) const override;
  int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const override;
  int fromAsciiNumeric(const char* data, int length, char*& out, int& outLength) const override;
  int fromEbcdic(const char* data, int length, char*& out, int& outLength) const override;
  // A prefix by the mode, then two upper-case hexadecimal digits per byte.
  int fromBinary(const char* data, int length, char*& out, int& outLength, int prefixMode) const override;
  // decimalPlaces is the source type's own setting, which DataType::intermediateForm reads from it
  // and passes along.
  int fromPacked(int sourceId, const char* data, int length, char*& out, int& outLength,
                 int decimalPlaces) const override;
  int fromZoned(int sourceId, const char* data, int length, char*& out, int& outLength,
                int decimalPlaces) const override;
  int fromEndian(int sourceId, const char* data, int length, char*& out, int& outLength) const override;
  int fromDecimal(int sourceId, const char* data, int length, char*& out, int& outLength) const override;
  // baseTypeId names the type the date-time bytes are stored as; the conversion is dispatched
  // again under that id.
  int fromDateTime(int sourceId, const char* data, int length, char*& out, int& outLength, int baseTypeId,
                   int attributeId) const override;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_ASCIISTRINGTYPE_H_
