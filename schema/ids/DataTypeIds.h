// Data type ids (DATA_TYPE_ID and the other *_TYPE_ID columns of the format
// tables): how the bytes of a field are read. Stored in the format tables
// and named in ZQF_CODE ('DATA_TYPE'); the schema's routines, the loaders of
// both back-ends, the format-definition store and the engine use these names.
// Ids 0-26 are the simple types, 27-30 the date/time types; user-defined
// types are numbered from 1001 (ZQF_USER_TYPE).
#ifndef ZQ_SCHEMA_IDS_DATATYPEIDS_H_
#define ZQ_SCHEMA_IDS_DATATYPEIDS_H_

enum DataTypeId : int {
  kNotApplicable = 0,
  kAsciiString = 1,
  kAsciiNumeric = 2,
  kBinaryData = 3,
  kEbcdicData = 4,
  kPackedDecimal = 5,
  kSignedPackedDecimal = 6,
  kZonedDecimal = 7,
  kSignedZonedDecimal = 8,
  kBigEndian2 = 9,
  kBigSwapEndian2 = 10,
  kBigEndian4 = 11,
  kBigSwapEndian4 = 12,
  kLittleEndian2 = 13,
  kLittleSwapEndian2 = 14,
  kLittleEndian4 = 15,
  kLittleSwapEndian4 = 16,
  kDecimalInternational = 17,
  kDecimalUS = 18,
  kUnsignedBigEndian2 = 19,
  kUnsignedBigSwapEndian2 = 20,
  kUnsignedBigEndian4 = 21,
  kUnsignedBigSwapEndian4 = 22,
  kUnsignedLittleEndian2 = 23,
  kUnsignedLittleSwapEndian2 = 24,
  kUnsignedLittleEndian4 = 25,
  kUnsignedLittleSwapEndian4 = 26,
  kDefaultDateTime = 27,
  kDefaultTime = 28,
  kDefaultDate = 29,
  kCustomDateTime = 30,
};

constexpr int kSimpleDataTypeCount = 27;  // ids 0-26
constexpr int kLastDataTypeId = 30;

// 1 when 0 <= id <= 30. Inline, so the format-definition store checks type
// ids by this one definition without linking the formatter.
inline int isValidDataTypeId(int id) { return id >= 0 && id <= kLastDataTypeId; }

#endif  // ZQ_SCHEMA_IDS_DATATYPEIDS_H_
