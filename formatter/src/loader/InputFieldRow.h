// One row of the input-field list (ZQF_GET_INFIELDS) as both back-ends read
// it: its columns in the routine's order, and the one mapping of a row into
// the values of an InputFieldDef. Each loader reads the columns its own way
// (the database calls by bind, the second back-end by position) and hands
// what it read to inputFieldValues.
#ifndef ZQ_FORMATTER_SRC_LOADER_INPUTFIELDROW_H_
#define ZQ_FORMATTER_SRC_LOADER_INPUTFIELDROW_H_

#include "formatter/src/model/InputFieldDef.h"

namespace input_field_row {

// The columns, in order. A literal's length column is followed by its
// hexadecimal text.
enum Column : int {
  kFieldId,
  kFieldName,
  kOptionalInd,
  kFieldTypeId,
  kDataTypeId,
  kDataLength,
  kDataTermId,
  kDataDelimLength,
  kDataDelimValue,
  kTagTypeId,
  kTagLength,  // the length of the tag literal
  kTagValue,
  kTagTermId,
  kTagDelimLength,
  kTagDelimValue,
  kLenLocId,
  kLenTypeId,
  kLenLength,
  kLenTermId,
  kLenDelimLength,
  kLenDelimValue,
  kDecimalLoc,
  kUserParmName,
  kInputControlId,
  kBaseDataId,
  kDataAttrId,
  kTagLengthValue,  // the length of the tag item
  kYearCutoff,
  kColumnCount
};

// What a loader read from a row beside its integer columns: the texts,
// NUL-terminated with the literals decoded, and what the stored data type
// resolved to (the parameters are handed over to the definition).
struct RowTexts {
  const char* fieldName = nullptr;
  const char* userParmName = nullptr;
  const char* dataDelim = nullptr;
  const char* tagValue = nullptr;
  const char* tagDelim = nullptr;
  const char* lenDelim = nullptr;
};
struct RowType {
  int dataTypeId = 0;
  int userTypeId = 0;
  const char* validationRoutine = nullptr;
  NameValuePair* parameters = nullptr;
};

// The definition's values of a row; `at(column)` answers an integer column.
template <typename IntegerAt>
InputFieldValues valuesOf(IntegerAt at, const RowTexts& texts, const RowType& type) {
  InputFieldValues values;
  values.fieldId = at(kFieldId);
  values.fieldName = texts.fieldName;
  values.optionalInd = at(kOptionalInd);
  values.fieldTypeId = at(kFieldTypeId);
  values.dataTypeId = type.dataTypeId;
  values.dataLength = at(kDataLength);
  values.dataTermId = at(kDataTermId);
  values.dataDelimLength = at(kDataDelimLength);
  values.dataDelim = texts.dataDelim;
  values.tagTypeId = at(kTagTypeId);
  values.tagLength = at(kTagLengthValue);
  values.tagTermId = at(kTagTermId);
  values.tagDelimLength = at(kTagDelimLength);
  values.tagDelim = texts.tagDelim;
  values.lenLocId = at(kLenLocId);
  values.lenTypeId = at(kLenTypeId);
  values.lenLength = at(kLenLength);
  values.lenTermId = at(kLenTermId);
  values.lenDelimLength = at(kLenDelimLength);
  values.lenDelim = texts.lenDelim;
  values.storedLiteralLength = at(kTagLength);
  values.literal = texts.tagValue;
  values.decimalLoc = at(kDecimalLoc);
  values.userTypeId = type.userTypeId;
  values.userParmName = texts.userParmName;
  values.validationRoutine = type.validationRoutine;
  values.parameters = type.parameters;
  values.dataAttrId = at(kDataAttrId);
  values.baseDataId = at(kBaseDataId);
  values.yearCutoff = at(kYearCutoff);
  values.inputControlId = at(kInputControlId);
  return values;
}

}  // namespace input_field_row

#endif  // ZQ_FORMATTER_SRC_LOADER_INPUTFIELDROW_H_
