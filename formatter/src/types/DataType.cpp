/*
 * Holds the conversion machinery that the data types share, with their names and the parsing of
 * decimal text. A conversion starts at convertTo on the source type, which looks up the
 * destination, has intermediateForm make a copy of the bytes or a text version of them, and passes
 * that to convertFrom on the destination. convertFrom picks a from method by the source id; the
 * versions here refuse, so a type overrides those for the sources it accepts. Results are 1 or 0,
 * and a converted buffer is a new[] array that passes to the caller.
 */
#include "formatter/src/types/DataType.h"

#include <cstddef>
#include <cstring>
#include <ios>
#include <ostream>
#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/types/DataTypeRegistry.h"

namespace {

// One row of the name table: displayName is the readable form, typeName the one that dataTypeName
// returns and conversion errors quote.
struct TypeNames {
  int id;
  const char* displayName;
  const char* typeName;
};

// In id order, closed by the entry that every unknown id shows.
const TypeNames kTypeNames[] = {
    {0, "Not Applicable", "Not_Applicable"},
    {1, "Ascii String", "Ascii_String"},
    {2, "Ascii Numeric", "Ascii_Numeric"},
    {3, "Binary Data", "Binary_Data"},
    {4, "EBCDIC Data", "EBCDIC_Data"},
    {5, "Tarsk Packed Decimal", "Tarsk_Packed_Integer"},
    {6, "Tarsk Signed Packed Decimal", "Tarsk_Signed_Packed_Integer"},
    {7, "Tarsk Zoned Decimal", "Tarsk_Zoned_Integer"},
    {8, "Tarsk Signed Zoned Decimal", "Tarsk_Signed_Zoned_Integer"},
    {9, "Big Endian 2", "Big_Endian2"},
    {10, "Big Swap Endian 2", "Big_Swap_Endian2"},
    {11, "Big Endian 4", "Big_Endian4"},
    {12, "Big Swap Endian 4", "Big_Swap_Endian4"},
    {13, "Little Endian 2", "Little_Endian2"},
    {14, "Little Swap Endian 2", "Little_Swap_Endian2"},
    {15, "Little Endian 4", "Little_Endian4"},
    {16, "Little Swap Endian 4", "Little_Swap_Endian4"},
    {17, "Decimal, International", "Decimal_International"},
    {18, "Decimal, U.S.", "Decimal_US"},
    {19, "Unsigned Big Endian 2", "Unsigned_Big_Endian2"},
    {20, "Unsigned Big Swap Endian 2", "Unsigned_Big_Swap_Endian2"},
    {21, "Unsigned Big Endian 4", "Unsigned_Big_Endian4"},
    {22, "Unsigned Big Swap Endian 4", "Unsigned_Big_Swap_Endian4"},
    {23, "Unsigned Little Endian 2", "Unsigned_Little_Endian2"},
    {24, "Unsigned Little Swap Endian 2", "Unsigned_Little_Swap_Endian2"},
    {25, "Unsigned Little Endian 4", "Unsigned_Little_Endian4"},
    {26, "Unsigned Little Swap Endian 4", "Unsigned_Little_Swap_Endian4"},
    {27, "Default Date Time", "Default_DateTime"},
    {28, "Default Time", "Default_Time"},
    {29, "Default Date", "Default_Date"},
    {30, "Custom Date Time", "Custom_DateTime"},
    {-1, "UNKNOWN", nullptr},
};

// The scan has no bound but the closing entry with id -1, which must stay last. An unknown id
// therefore gets "UNKNOWN" as display name and a null type name.
const TypeNames& namesOf(int id) {
  const TypeNames* entry = kTypeNames;
  while (entry->id != id && entry->id != -1) ++entry;
  return *entry;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as the C library reads one in the C locale: leading white
// space, an optional sign, then digits up to the first other character. The
// magnitude saturates, so any value beyond 64 bits still reads as out of
// every 32-bit range.
struct DecimalReading {
  bool negative = false;
  uint64_t magnitude = 0;
};

// Reads "-12.5" as negative with magnitude 12. It reports no error: text without digits gives 0,
// so callers check the characters with hasOnlyDigits.
DecimalReading readDecimal(const char* text) {
  DecimalReading reading;
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  // The increment steps over the sign, whichever it is, and the comparison then records a minus.
  if (*text == '+' || *text == '-') reading.negative = *text++ == '-';
  // 2^40 lies above both 32-bit limits. Once the magnitude reaches it, further digits are skipped,
  // so it stays below 10 * 2^40 + 10 and cannot wrap in 64 bits.
  constexpr uint64_t kSaturated = uint64_t{1} << 40;
  for (; isDigit(*text); ++text) {
    if (reading.magnitude < kSaturated) reading.magnitude = reading.magnitude * 10 + (*text - '0');
  }
  return reading;
}

// Every character before the first '.' is a digit, after an optional sign
// that counts only when more characters follow it.
bool hasOnlyDigits(const char* text, bool allowSign) {
  // A sign alone is not stepped over, so "-" fails the digit test below, while "-5" passes. Empty
  // text passes.
  if (allowSign && (text[0] == '+' || text[0] == '-') && text[1] != '\0') ++text;
  for (; *text != '\0' && *text != '.'; ++text) {
    if (!isDigit(*text)) return false;
  }
  return true;
}

void raiseNotANumber(const char* text, const char* typeName) {
  FormatterErrorManager::raise(kFmtInvalidData, "Field", typeName, ErrorBytes(text, std::strlen(text)));
}

// A NUL-terminated copy of message bytes, for error texts that quote them.
std::string quotable(const char* data, int length) {
  // Message bytes need not end in a NUL, so the copy is bounded by length; it also stops at the
  // first NUL among them.
  if (data == nullptr || length <= 0) return std::string();
  return std::string(data, strnlen(data, length));
}

}  // namespace

int isSimpleDataTypeId(int id) { return isValidDataTypeId(id) && id < kSimpleDataTypeCount; }

const char* dataTypeDisplayName(int id) { return namesOf(id).displayName; }

// Null for an unknown id, which the DataType constructor turns into an empty name.
const char* dataTypeName(int id) { return namesOf(id).typeName; }

// Writes two hexadecimal digits per byte with no separator, and leaves the stream's flags and fill
// character as they were.
void dumpHexBytes(std::ostream& stream, const char* bytes, int count) {
  std::ios_base::fmtflags flags = stream.flags();
  char fill = stream.fill('0');
  stream << std::hex << std::right;
  for (int i = 0; i < count; ++i) {
    // A stream drops its width after each formatted output, so it is set again for each byte; with
    // the '0' fill, 0x0A is written as "0a".
    stream.width(2);
    // Going through unsigned char keeps a byte such as 0xFF at two digits instead of a
    // sign-extended "ffffffff".
    stream << static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
  }
  stream.flags(flags);
  stream.fill(fill);
}

// The copy gets a NUL that outLength does not count, so it can also be read as a C string. A null
// pointer with length 0 gives an empty buffer and 1; on failure out is null and outLength is left
// alone.
int copyBytes(const char* bytes, int length, char*& out, int& outLength) {
  out = nullptr;
  if (length < 0 || (bytes == nullptr && length > 0)) return 0;
  out = new char[static_cast<size_t>(length) + 1];  // length may be INT_MAX
  if (length > 0) std::memcpy(out, bytes, length);
  out[length] = '\0';
  outLength = length;
  return 1;
}

DataType::DataType(int id, const char* name) : id_(id), name_(name != nullptr ? name : "") {}

DataType::~DataType() = default;

int DataType::id() const { return id_; }

int DataType::baseId() const { return id_; }

const char* DataType::name() const { return name_.c_str(); }

const char* DataType::baseName() const { return name(); }

// The as methods answer null here, so that a caller holding a plain DataType can tell that it is
// not of the family asked for.
PackedDecimalType* DataType::asPacked() { return nullptr; }

ZonedDecimalType* DataType::asZoned() { return nullptr; }

DecimalType* DataType::asDecimal() { return nullptr; }

EndianIntegerType* DataType::asEndian() { return nullptr; }

DateTimeType* DataType::asDateTime() { return nullptr; }

// The characters are checked before the range, so a sign or a leading blank is reported as not a
// number. "12.9" gives 12, and null or empty text gives 0 if the range allows it. The bounds
// minimum and maximum are inclusive and count just when checkRange is set; value is written on
// success alone.
int DataType::textToUnsigned(uint32_t& value, const char* text, int checkRange, double maximum, double minimum) const {
  if (text == nullptr) text = "";
  if (!hasOnlyDigits(text, false)) {
    raiseNotANumber(text, name());
    return 0;
  }
  DecimalReading reading = readDecimal(text);
  bool outOfRange = reading.magnitude > UINT32_MAX;
  if (!outOfRange && checkRange) {
    // A double holds any 32-bit integer exactly, so this comparison loses nothing.
    double number = static_cast<double>(reading.magnitude);
    outOfRange = number > maximum || number < minimum;
  }
  if (outOfRange) {
    FormatterErrorManager::raise(kFmtDataOverflow, text, name());
    return 0;
  }
  value = static_cast<uint32_t>(reading.magnitude);
  return 1;
}

// Unlike textToUnsigned, this tests the range before the characters, so "99999999999x" is reported
// as an overflow. Leading white space gets past readDecimal but is refused by hasOnlyDigits. value
// is written on success alone.
int DataType::textToSigned(int32_t& value, const char* text, int checkRange, double maximum, double minimum) const {
  if (text == nullptr) text = "";
  DecimalReading reading = readDecimal(text);
  // The negative side reaches one further: "-2147483648" fits, "2147483648" does not.
  uint64_t limit = reading.negative ? uint64_t{1} << 31 : INT32_MAX;
  bool outOfRange = reading.magnitude > limit;
  // Saturation in readDecimal keeps the magnitude far below 2^63, so the cast and the negation
  // hold even for a number already found out of range.
  int64_t number =
      reading.negative ? -static_cast<int64_t>(reading.magnitude) : static_cast<int64_t>(reading.magnitude);
  if (!outOfRange && checkRange) {
    double asDouble = static_cast<double>(number);
    outOfRange = asDouble > maximum || asDouble < minimum;
  }
  if (outOfRange) {
    FormatterErrorManager::raise(kFmtDataOverflow, text, name());
    return 0;
  }
  if (!hasOnlyDigits(text, true)) {
    raiseNotANumber(text, name());
    return 0;
  }
  value = static_cast<int32_t>(number);
  return 1;
}

int DataType::getDecimalPlaces() const { return 0; }

// This and the from methods below are the refusals a type inherits for sources it does not take:
// out becomes null, outLength is not touched and no error is raised, which leaves the report to
// intermediateForm or convertTo.
int DataType::fromNotApplicable(const char*, int, char*& out, int&) const {
  out = nullptr;
  return 0;
}

int DataType::fromAsciiNumeric(const char*, int, char*& out, int&) const {
  out = nullptr;
  return 0;
}

int DataType::fromEbcdic(const char*, int, char*& out, int&) const {
  out = nullptr;
  return 0;
}

int DataType::fromBinary(const char*, int, char*& out, int&, int) const {
  out = nullptr;
  return 0;
}

int DataType::fromPacked(int, const char*, int, char*& out, int&, int) const {
  out = nullptr;
  return 0;
}

int DataType::fromZoned(int, const char*, int, char*& out, int&, int) const {
  out = nullptr;
  return 0;
}

int DataType::fromEndian(int, const char*, int, char*& out, int&) const {
  out = nullptr;
  return 0;
}

int DataType::fromDecimal(int, const char*, int, char*& out, int&) const {
  out = nullptr;
  return 0;
}

int DataType::fromDateTime(int, const char*, int, char*& out, int&, int, int) const {
  out = nullptr;
  return 0;
}

// Sends the bytes through convertFrom again as their base type. The base id is passed as both
// source and base, so a base that is itself a date-time type ends at the test below on the second
// pass: source 30 with base 27 comes back as source 27 with base 27 and returns 0.
int DataType::fromDateTimeBase(int sourceId, const char* data, int length, char*& out, int& outLength, int baseTypeId,
                               int attributeId) const {
  out = nullptr;
  // Without this, convertFrom would dispatch to fromDateTime with the same ids again and never
  // end.
  if (baseTypeId == sourceId) return 0;
  return convertFrom(baseTypeId, data, length, out, outLength, 0, baseTypeId, attributeId);
}

// Makes the form of the source that the destination will read, and sets outType to the type id of
// that form. Even an unchanged source is copied, so convertTo can delete the result without asking
// which path made it.
int DataType::intermediateForm(const char* data, int length, int viaText, int baseTypeId, int attributeId, char*& out,
                               int& outLength, int& outType) const {
  if (viaText == 0 || id_ == kAsciiString) {
    outType = id_;
    return copyBytes(data, length, out, outLength);
  }
  outType = kAsciiString;
  int decimalPlaces = 0;
  // Packed and zoned types carry a number of decimal places that their bytes do not show, so it
  // must travel with them.
  if (id_ >= kPackedDecimal && id_ <= kSignedZonedDecimal) decimalPlaces = getDecimalPlaces();
  bool dateTime = id_ >= kDefaultDateTime && id_ <= kCustomDateTime;
  // Here the hub is the destination and this object the source. Base type and attribute are passed
  // for date-time sources and are 0 for the rest.
  if (conversionHub()->convertFrom(id_, data, length, out, outLength, decimalPlaces, dateTime ? baseTypeId : 0,
                                   dateTime ? attributeId : 0))
    return 1;
  FormatterErrorManager::raise(kFmtConversionFailed, name(), "to", "Internal Rep", "Ascii_String",
                               quotable(data, length).c_str(), length);
  return 0;
}

// Converts data of this type to destinationId; a nonzero viaText goes by way of text. Both out and
// outLength are cleared first, so a failure before any conversion leaves null and 0.
int DataType::convertTo(int destinationId, const char* data, int length, char*& out, int& outLength, int baseTypeId,
                        int attributeId, int viaText) const {
  out = nullptr;
  outLength = 0;
  // The same type needs a plain copy. The three date-time ids named here go on to the lookup and
  // the intermediate form even when source and destination agree.
  if (destinationId == id_ && destinationId != kDefaultTime && destinationId != kDefaultDate &&
      destinationId != kCustomDateTime)
    return copyBytes(data, length, out, outLength);

  DataType* destination = nullptr;
  if (!getDataType(destinationId, destination, baseTypeId, attributeId)) return 0;

  char* between = nullptr;
  int betweenLength = 0;
  int betweenType = 0;
  if (!intermediateForm(data, length, viaText, baseTypeId, attributeId, between, betweenLength, betweenType)) return 0;

  int result;
  // The intermediate form may already be the wanted one, as when a number goes to text by way of
  // text. kCustomDateTime is converted even from its own id, with attributeId passed to the
  // destination.
  if (betweenType == destinationId && destinationId != kCustomDateTime) {
    result = copyBytes(between, betweenLength, out, outLength);
  } else {
    result = destination->convertFrom(betweenType, between, betweenLength, out, outLength, 0, 0, attributeId);
    if (!result) {
      const char* betweenName = betweenType == id_ ? name() : dataTypeName(betweenType);
      // "Direct" says that the failing step read the source's own form, "Internal Rep" that it
      // read the text made from it; the quoted bytes are the source's in both cases.
      FormatterErrorManager::raise(kFmtConversionFailed, destination->name(), "from",
                                   betweenType == id_ ? "Direct" : "Internal Rep", betweenName,
                                   quotable(data, length).c_str(), length);
    }
  }
  // Reached after success and failure alike; out has its own memory, so nothing returned points
  // into this buffer.
  delete[] between;
  return result;
}

// Called on the destination, with sourceId saying how to read the bytes. decimalPlaces reaches
// packed and zoned sources, baseTypeId date-time sources, and attributeId text and date-time
// sources.
int DataType::convertFrom(int sourceId, const char* data, int length, char*& out, int& outLength, int decimalPlaces,
                          int baseTypeId, int attributeId) const {
  out = nullptr;
  switch (sourceId) {
    case kNotApplicable:
      return fromNotApplicable(data, length, out, outLength);
    case kAsciiString:
      return fromAsciiString(data, length, out, outLength, attributeId);
    case kAsciiNumeric:
      return fromAsciiNumeric(data, length, out, outLength);
    case kBinaryData:
      // The last argument is the prefix mode; 0 makes AsciiStringType start its text with "0x".
      return fromBinary(data, length, out, outLength, 0);
    case kEbcdicData:
      return fromEbcdic(data, length, out, outLength);
    case kPackedDecimal:
    case kSignedPackedDecimal:
      return fromPacked(sourceId, data, length, out, outLength, decimalPlaces);
    case kZonedDecimal:
    case kSignedZonedDecimal:
      return fromZoned(sourceId, data, length, out, outLength, decimalPlaces);
    case kDecimalInternational:
    case kDecimalUS:
      return fromDecimal(sourceId, data, length, out, outLength);
    case kDefaultDateTime:
    case kDefaultTime:
    case kDefaultDate:
    case kCustomDateTime:
      return fromDateTime(sourceId, data, length, out, outLength, baseTypeId, attributeId);
    default:
      break;
  }
  // This follows the switch because the simple ids include ones that have returned above. An id
  // that is neither handled there nor simple gives 0 with out null.
  if (isSimpleDataTypeId(sourceId))  // the endian ids 9-16 and 19-26
    return fromEndian(sourceId, data, length, out, outLength);
  return 0;
}
