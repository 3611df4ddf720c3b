/*
 * Builds EBCDIC values: ASCII text is translated byte by byte, EBCDIC input is copied as it is,
 * and date/time input is passed on to fromDateTimeBase.
 */
#include "formatter/src/types/EbcdicDataType.h"

#include "formatter/src/types/EbcdicTables.h"

EbcdicDataType::EbcdicDataType() : DataType(kEbcdicData, dataTypeName(kEbcdicData)) {}

// Every byte value counts as an EBCDIC character, so nothing is refused.
int EbcdicDataType::isValid(const char*, int) const { return 1; }

int EbcdicDataType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int) const {
  return translateBytes(data, length, asciiToEbcdic, out, outLength);
}

int EbcdicDataType::fromEbcdic(const char* data, int length, char*& out, int& outLength) const {
  return copyBytes(data, length, out, outLength);
}

int EbcdicDataType::fromDateTime(int sourceId, const char* data, int length, char*& out, int& outLength, int baseTypeId,
                                 int attributeId) const {
  return fromDateTimeBase(sourceId, data, length, out, outLength, baseTypeId, attributeId);
}
