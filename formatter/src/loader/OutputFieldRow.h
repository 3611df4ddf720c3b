// One row of the output-field list (ZQF_GET_OUTFLD) and of the output-master
// read (ZQF_GET_OUT_MSTR) as both back-ends read them: their columns in the
// routines' order, and the one mapping of each row into the values of an
// OutputFieldDef. Each loader reads the columns its own way (the database
// calls by bind, the second back-end by position), decodes the literals,
// resolves the data type, and hands what it read to masterValuesOf or
// fieldValuesOf.
#ifndef ZQ_FORMATTER_SRC_LOADER_OUTPUTFIELDROW_H_
#define ZQ_FORMATTER_SRC_LOADER_OUTPUTFIELDROW_H_

#include "formatter/src/model/OutputFieldDef.h"

namespace output_field_row {

// An output master's columns, in order: the whole of a master row, the tail
// of an output-field row. A literal's length column is followed by its
// hexadecimal text.
enum MasterColumn : int {
  kOptionalInd,
  kControlId,
  kDataTypeId,
  kTagTypeId,
  kLenTypeId,
  kTagBeforeLength,
  kOutputControlId,
  kControlName,  // text; the database calls' master read has none
  kDataAttrId,
  kBaseDataId,
  kFieldTypeId,
  kOperationId,
  kTagLength,
  kTagValue,
  kCompareLength,
  kCompareValue,
  kMasterColumnCount
};

// An output-field row: the field's own columns, then its master's.
enum FieldColumn : int {
  kFieldId,
  kFieldName,  // text
  kAccessMode,
  kSubscript,
  kInputFieldId,
  kMasterFirst,
  kFieldColumnCount = kMasterFirst + kMasterColumnCount
};

// Where a master column stands in an output-field row.
constexpr int inFieldRow(MasterColumn column) { return kMasterFirst + static_cast<int>(column); }

// What a loader read from a row beside its integer columns: the literals
// decoded, and what the stored data type resolved to.
struct RowTexts {
  const char* tagLiteral = nullptr;
  const char* compareLiteral = nullptr;
};
struct RowType {
  int dataTypeId = 0;
  int userTypeId = 0;
};

// The definition's values of a master row; `at(column)` answers an integer
// column of the master. A master's value is padded to the width of its tag
// literal (tagLength).
template <typename IntegerAt>
OutputFieldValues masterValuesOf(IntegerAt at, const RowTexts& texts, const RowType& type) {
  OutputFieldValues values;
  values.controlId = at(kControlId);
  values.fieldName = "";
  values.optionalInd = at(kOptionalInd);
  values.fieldTypeId = at(kFieldTypeId);
  values.dataTypeId = type.dataTypeId;
  values.tagLength = at(kTagLength);
  values.tagLiteral = texts.tagLiteral;
  values.tagLiteralLength = at(kTagLength);
  values.tagTypeId = at(kTagTypeId);
  values.lenTypeId = at(kLenTypeId);
  values.tagBeforeLength = at(kTagBeforeLength);
  values.compareLiteral = texts.compareLiteral;
  values.compareLiteralLength = at(kCompareLength);
  values.operationId = at(kOperationId);
  values.userTypeId = type.userTypeId;
  values.baseDataId = at(kBaseDataId);
  values.dataAttrId = at(kDataAttrId);
  values.outputControlId = at(kOutputControlId);
  return values;
}

// The definition's values of an output-field row; `at(column)` answers an
// integer column of the whole row. A field's tag literal is the key its
// input is found by, not a width: its tagLength is 0, so its value keeps
// its own length.
template <typename IntegerAt>
OutputFieldValues fieldValuesOf(IntegerAt at, const char* fieldName, const RowTexts& texts, const RowType& type) {
  OutputFieldValues values = masterValuesOf([&at](MasterColumn column) { return at(inFieldRow(column)); }, texts, type);
  values.tagLength = 0;
  values.fieldId = at(kFieldId);
  values.fieldName = fieldName;
  values.accessMode = at(kAccessMode);
  values.subscript = at(kSubscript);
  values.inputFieldId = at(kInputFieldId);
  return values;
}

}  // namespace output_field_row

#endif  // ZQ_FORMATTER_SRC_LOADER_OUTPUTFIELDROW_H_
