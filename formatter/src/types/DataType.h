// DataType: how the bytes of a field are read, checked and converted.
//
// Every field carries a data type id. Ids 0-26 are the simple types, each
// served by one shared object (see DataTypeRegistry.h); ids 27-30 are the
// date/time types, which wrap a simple base type (DateTimeType.h). Text
// ("Ascii String", id 1) is the hub: every type converts into text and out of
// text, and a conversion between two other types may go through text.
//
// Conversion results are new buffers allocated with new[] and owned by the
// caller (release with delete[]); every buffer carries a terminating NUL after
// its out length. Every operation returns 1 on success and 0 on failure; a
// failure leaves the out buffer null.
#ifndef ZQ_FORMATTER_SRC_TYPES_DATATYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_DATATYPE_H_

#include <cstdint>
#include <iosfwd>
#include <string>

#include "schema/ids/DataTypeIds.h"

class PackedDecimalType;
class ZonedDecimalType;
class DecimalType;
class EndianIntegerType;
class DateTimeType;

// 1 when the id is valid and below 27.
int isSimpleDataTypeId(int id);
// The name shown for a field's type ("Ascii String", ...); "UNKNOWN" for an
// id outside the table.
const char* dataTypeDisplayName(int id);
// The name a type object reports ("Ascii_String", ...); null outside 0..30.
const char* dataTypeName(int id);

// Writes every byte as two lower-case hexadecimal digits, leaving the
// stream's alignment, number base and fill character as they were.
void dumpHexBytes(std::ostream& stream, const char* bytes, int count);

// A new buffer of length + 1 bytes holding the bytes and a NUL; the out
// length is the input length. Fails (0, out null) on a null source with a
// positive length or a negative length.
int copyBytes(const char* bytes, int length, char*& out, int& outLength);

class DataType {
 public:
  DataType(int id, const char* name);
  DataType(const DataType&) = delete;
  DataType& operator=(const DataType&) = delete;
  virtual ~DataType();

  virtual int id() const;
  // The id of the type whose bytes this type uses (the own id for 0-26).
  virtual int baseId() const;
  virtual const char* name() const;
  virtual const char* baseName() const;
  virtual int isValid(const char* data, int length) const = 0;

  virtual PackedDecimalType* asPacked();
  virtual ZonedDecimalType* asZoned();
  virtual DecimalType* asDecimal();
  virtual EndianIntegerType* asEndian();
  virtual DateTimeType* asDateTime();

  // Decimal text to a 32-bit integer. The text is NUL-terminated. Failures
  // raise kFmtDataOverflow (out of range) or kFmtInvalidData (not a number) and return 0. With
  // checkRange set the value must also lie within [minimum, maximum].
  virtual int textToUnsigned(uint32_t& value, const char* text, int checkRange, double maximum, double minimum) const;
  virtual int textToSigned(int32_t& value, const char* text, int checkRange, double maximum, double minimum) const;
  // Implied decimal places: packed and zoned types only, 0 for the others.
  virtual int getDecimalPlaces() const;

  // Conversions from bytes of the named source type into this type.
  virtual int fromNotApplicable(const char* data, int length, char*& out, int& outLength) const;
  virtual int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const = 0;
  virtual int fromAsciiNumeric(const char* data, int length, char*& out, int& outLength) const;
  virtual int fromEbcdic(const char* data, int length, char*& out, int& outLength) const;
  // prefixMode: 0 writes "0x", 1 writes "0X", any other no prefix.
  virtual int fromBinary(const char* data, int length, char*& out, int& outLength, int prefixMode) const;
  virtual int fromPacked(int sourceId, const char* data, int length, char*& out, int& outLength,
                         int decimalPlaces) const;
  virtual int fromZoned(int sourceId, const char* data, int length, char*& out, int& outLength,
                        int decimalPlaces) const;
  virtual int fromEndian(int sourceId, const char* data, int length, char*& out, int& outLength) const;
  virtual int fromDecimal(int sourceId, const char* data, int length, char*& out, int& outLength) const;
  virtual int fromDateTime(int sourceId, const char* data, int length, char*& out, int& outLength, int baseTypeId,
                           int attributeId) const;

  // Converts bytes of this type into the destination type, through text when
  // viaText is set and this type is not text itself. Raises kFmtConversionFailed on failure.
  int convertTo(int destinationId, const char* data, int length, char*& out, int& outLength, int baseTypeId,
                int attributeId, int viaText) const;
  // Converts bytes of the source type into this type by the conversion
  // operation that belongs to the source id.
  int convertFrom(int sourceId, const char* data, int length, char*& out, int& outLength, int decimalPlaces,
                  int baseTypeId, int attributeId) const;

 protected:
  // A date/time value read through its base type (the text types' way of
  // taking date/time data): fails when the base type is the source itself.
  int fromDateTimeBase(int sourceId, const char* data, int length, char*& out, int& outLength, int baseTypeId,
                       int attributeId) const;

 private:
  // The intermediate form of convertTo; 1 when made.
  int intermediateForm(const char* data, int length, int viaText, int baseTypeId, int attributeId, char*& out,
                       int& outLength, int& outType) const;

  int id_;
  std::string name_;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_DATATYPE_H_
