/*
 * Turns bytes of the other data types into text, as the destination side of DataType::convertFrom.
 * Text-like sources are copied as they stand, EBCDIC goes through a translation table and binary
 * is spelled out as hexadecimal. For packed, zoned, endian and decimal sources the layout is known
 * to the source's own type object, so that object is looked up by id and asked for the text.
 * Date-time sources are converted again as their base type.
 */
#include "formatter/src/types/AsciiStringType.h"

#include <string>

#include "formatter/src/types/DataTypeRegistry.h"
#include "formatter/src/types/DecimalType.h"
#include "formatter/src/types/EbcdicTables.h"
#include "formatter/src/types/EndianIntegerType.h"
#include "formatter/src/types/PackedDecimalType.h"
#include "formatter/src/types/ZonedDecimalType.h"

namespace {

// The shared object of a source id as the family its conversion needs
// (packed, zoned, endian or decimal), or null.
template <typename Family>
Family* sourceAs(int sourceId, Family* (DataType::*cast)()) {
  // The member pointer still dispatches virtually, so a type outside the family answers with
  // DataType's null and the caller returns 0.
  DataType* type = nullptr;
  return getDataType(sourceId, type) ? (type->*cast)() : nullptr;
}

}  // namespace

AsciiStringType::AsciiStringType() : DataType(kAsciiString, dataTypeName(kAsciiString)) {}

int AsciiStringType::isValid(const char*, int) const { return 1; }

int AsciiStringType::fromNotApplicable(const char* data, int length, char*& out, int& outLength) const {
  return copyBytes(data, length, out, outLength);
}

int AsciiStringType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int) const {
  return copyBytes(data, length, out, outLength);
}

int AsciiStringType::fromAsciiNumeric(const char* data, int length, char*& out, int& outLength) const {
  return copyBytes(data, length, out, outLength);
}

int AsciiStringType::fromEbcdic(const char* data, int length, char*& out, int& outLength) const {
  return translateBytes(data, length, ebcdicToAscii, out, outLength);
}

// Mode 0 puts "0x" first, mode 1 "0X", any other mode nothing: the bytes 1F A0 in mode 0 give
// "0x1FA0", outLength 6.
int AsciiStringType::fromBinary(const char* data, int length, char*& out, int& outLength, int prefixMode) const {
  out = nullptr;
  // The loop below reads data before copyBytes could refuse it.
  if (length < 0 || (data == nullptr && length > 0)) return 0;
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  if (prefixMode == 0) text = "0x";
  if (prefixMode == 1) text = "0X";
  for (int i = 0; i < length; ++i) {
    // As a signed char, a byte from 0x80 up would be negative and so would the index byte >> 4.
    unsigned char byte = static_cast<unsigned char>(data[i]);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return copyBytes(text.data(), static_cast<int>(text.size()), out, outLength);
}

int AsciiStringType::fromPacked(int sourceId, const char* data, int length, char*& out, int& outLength,
                                int decimalPlaces) const {
  // Cleared first, so that out is null when no packed type is found and toText is not called.
  out = nullptr;
  PackedDecimalType* packed = sourceAs(sourceId, &DataType::asPacked);
  return packed ? packed->toText(data, length, decimalPlaces, out, outLength) : 0;
}

int AsciiStringType::fromZoned(int sourceId, const char* data, int length, char*& out, int& outLength,
                               int decimalPlaces) const {
  out = nullptr;
  ZonedDecimalType* zoned = sourceAs(sourceId, &DataType::asZoned);
  return zoned ? zoned->toText(data, length, decimalPlaces, out, outLength) : 0;
}

int AsciiStringType::fromEndian(int sourceId, const char* data, int length, char*& out, int& outLength) const {
  out = nullptr;
  EndianIntegerType* endian = sourceAs(sourceId, &DataType::asEndian);
  return endian ? endian->toText(data, length, out, outLength) : 0;
}

int AsciiStringType::fromDecimal(int sourceId, const char* data, int length, char*& out, int& outLength) const {
  out = nullptr;
  DecimalType* decimal = sourceAs(sourceId, &DataType::asDecimal);
  return decimal ? decimal->toText(data, length, out, outLength) : 0;
}

// The bytes are read as baseTypeId, which must differ from sourceId, or the result is 0.
int AsciiStringType::fromDateTime(int sourceId, const char* data, int length, char*& out, int& outLength,
                                  int baseTypeId, int attributeId) const {
  return fromDateTimeBase(sourceId, data, length, out, outLength, baseTypeId, attributeId);
}
