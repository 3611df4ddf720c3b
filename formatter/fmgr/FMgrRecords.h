// The info records that the format-definition store takes and fills. Each is
// a plain caller-owned structure of fixed-width fields; names are 33 bytes
// (32 characters and a NUL). A caller zero-fills a record and sets its
// marker to kFMgrRecordMarker before handing it to a create operation.
#ifndef ZQ_FORMATTER_FMGR_FMGRRECORDS_H_
#define ZQ_FORMATTER_FMGR_FMGRRECORDS_H_

#include <cstdint>

// The one value of every record's marker word.
constexpr uint32_t kFMgrRecordMarker = 0x5A51464D;

constexpr int kFMgrNameSize = 33;
constexpr int kFMgrValueSize = 128;
// The longest literal value the store keeps: the formatter's loaders hold at
// most 127 bytes of one, so a longer value would be stored but never usable.
constexpr int kFMgrLiteralMaxLength = 127;

using FMgrStatus = short;  // 1 success, 0 failure (the store's last error says why)

// One name/value parameter of an input control. A list is an array ended by
// an element whose name or value is null; the caller deletes a list handed
// out by a read with delete[], which frees the texts.
struct FMgrNameValuePair {
  char* name = nullptr;
  char* value = nullptr;
  FMgrNameValuePair() = default;
  FMgrNameValuePair(const FMgrNameValuePair&) = delete;
  FMgrNameValuePair& operator=(const FMgrNameValuePair&) = delete;
  ~FMgrNameValuePair() {
    delete[] name;
    delete[] value;
  }
};

struct FormatInfo {
  char name[kFMgrNameSize];
  uint8_t inputInd;
  uint8_t compoundInd;
  uint32_t marker;
};

struct FlatFormatInfo {
  int32_t decomposition;
  int32_t msgLen;
  int32_t termId;
  char delimName[kFMgrNameSize];
  uint32_t marker;
};

struct ComponentInfo {
  char parentName[kFMgrNameSize];
  char componentName[kFMgrNameSize];
  uint8_t optionalInd;
  uint8_t repeatInd;
  int32_t repeatTermId;
  char repeatDelimName[kFMgrNameSize];
  int32_t repeatCount;
  char repeatFieldName[kFMgrNameSize];
  uint32_t marker;
};

struct FldInfo {
  char name[kFMgrNameSize];
  char comment[256];
  uint32_t marker;
};

struct InputFmtFldInfo {
  char formatName[kFMgrNameSize];
  char fieldName[kFMgrNameSize];
  char controlName[kFMgrNameSize];
  uint32_t marker;
};

struct OutFmtFldInfo {
  char formatName[kFMgrNameSize];
  char fieldName[kFMgrNameSize];
  char controlName[kFMgrNameSize];
  int16_t accessMode;
  int16_t subscript;
  char inputFieldName[kFMgrNameSize];
  uint32_t marker;
};

struct LiteralInfo {
  char name[kFMgrNameSize];
  unsigned char value[17];
  uint16_t length;
  uint32_t marker;
};

struct LiteralValueInfo {
  char name[kFMgrNameSize];
  unsigned char value[kFMgrValueSize];
  uint16_t length;
  uint32_t marker;
};

struct ParseControlInfo {
  char name[kFMgrNameSize];
  uint8_t optionalInd;
  int16_t fieldType;
  int16_t dataType;
  int16_t dataTerm;
  char dataDelimName[kFMgrNameSize];
  uint32_t dataLength;
  int16_t tagType;
  int16_t tagTerm;
  uint32_t tagLength;
  char tagLiteralName[kFMgrNameSize];
  unsigned char tagValue[kFMgrValueSize];
  char tagDelimName[kFMgrNameSize];
  int16_t lenType;
  int16_t lenTerm;
  uint32_t lenLength;
  char lenDelimName[kFMgrNameSize];
  uint16_t decimalLoc;
  char userParmName[kFMgrNameSize];
  FMgrNameValuePair* pairs;
  uint32_t marker;
  char dataAttr[kFMgrNameSize];
  int16_t baseDataType;
  int16_t yearCutoff;
  int16_t yearCutoffGiven;
};

struct NameValueInfo {
  char controlName[kFMgrNameSize];
  char type[17];
  FMgrNameValuePair* pairs;
  uint32_t marker;
};

struct UserTypeInfo {
  char name[kFMgrNameSize];
  char nativeName[kFMgrNameSize];
  char routine[kFMgrNameSize];
  uint32_t marker;
};

// The 3.2 form of an output master control: one flat record that the store
// turns into an output master with a collection of sub-controls.
struct OutMstrCntl32Info {
  char name[kFMgrNameSize];
  uint8_t optionalInd;
  uint8_t tagBeforeLength;
  int16_t fieldType;
  int16_t dataType;
  int16_t outputLength;
  int16_t tagType;
  char tag[kFMgrNameSize];
  int16_t lenType;
  unsigned char value[kFMgrValueSize];
  int16_t valueLength;
  int16_t dataAttr;
  char exitRoutine[kFMgrNameSize];
  char nullAction[kFMgrNameSize];
  char prefixName[kFMgrNameSize];
  char suffixName[kFMgrNameSize];
  char padName[kFMgrNameSize];
  uint16_t substringStart;
  uint16_t substringLength;
  uint32_t marker;
};

struct SubstitutionInfo {
  char masterName[kFMgrNameSize];
  unsigned char inValue[16];
  uint16_t inLength;
  unsigned char outValue[16];
  uint16_t outLength;
  int16_t outDataType;
  uint32_t marker;
};

struct MathExpLineInfo {
  char masterName[kFMgrNameSize];
  int16_t precision;
  int16_t roundingMode;
  char expression[256];
  uint32_t marker;
};

struct OutMstrCntlInfo {
  char name[kFMgrNameSize];
  int16_t fieldType;
  int16_t optionalInd;
  int16_t dataType;
  char dataAttr[kFMgrNameSize];
  int16_t baseDataType;
  int16_t tagType;
  char tagName[kFMgrNameSize];
  unsigned char tagValue[kFMgrValueSize];
  uint16_t tagLength;
  int16_t tagBeforeLength;
  int16_t lenType;
  int16_t operation;
  char fldValueName[kFMgrNameSize];
  unsigned char fldValue[kFMgrValueSize];
  uint16_t fldValueLength;
  char childName[kFMgrNameSize];
  int32_t childType;
  uint32_t marker;
};

struct CollectionCntlInfo {
  char name[kFMgrNameSize];
  uint32_t marker;
};

struct CollItemInfo {
  char name[kFMgrNameSize];
  int32_t type;
  uint32_t marker;
};

// A literal as the control records give it: a name, or a value of `length`
// bytes for an unnamed literal.
struct FMgrLiteral {
  char name[kFMgrNameSize];
  unsigned char value[kFMgrValueSize];
  uint16_t length;
};

struct SubstituteCntlInfo {
  char name[kFMgrNameSize];
  FMgrLiteral in;
  FMgrLiteral out;
  int16_t outDataType;
  uint32_t marker;
};

struct FixCntlInfo {
  char name[kFMgrNameSize];
  FMgrLiteral literal;
  int32_t place;
  int16_t nullAction;
  uint32_t marker;
};

struct DefaultCntlInfo {
  char name[kFMgrNameSize];
  FMgrLiteral literal;
  uint32_t marker;
};

struct LengthCntlInfo {
  char name[kFMgrNameSize];
  FMgrLiteral pad;
  int32_t dataLength;
  uint32_t marker;
};

struct SubstringCntlInfo {
  char name[kFMgrNameSize];
  uint16_t start;
  uint16_t length;
  FMgrLiteral pad;
  uint32_t marker;
};

struct CaseCntlInfo {
  char name[kFMgrNameSize];
  int32_t caseId;
  uint32_t marker;
};

struct ExitCntlInfo {
  char name[kFMgrNameSize];
  char routine[kFMgrNameSize];
  uint32_t marker;
};

struct MathExpCntlInfo {
  char name[kFMgrNameSize];
  uint16_t precision;
  uint16_t roundingMode;
  uint32_t marker;
};

struct JustifyCntlInfo {
  char name[kFMgrNameSize];
  int32_t justifyId;
  uint32_t marker;
};

struct TrimCntlInfo {
  char name[kFMgrNameSize];
  FMgrLiteral literal;
  int32_t trimId;
  uint32_t marker;
};

struct MathExpSeqInfo {
  char line[256];
  uint32_t marker;
};

#endif  // ZQ_FORMATTER_FMGR_FMGRRECORDS_H_
