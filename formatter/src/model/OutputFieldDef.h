// OutputFieldDef: the definition of one field of a flat output format, or
// of an output-master control that the formatter's rules choose for a field
// at run time.
//
// Filled once by the output-side loaders and read by the output mapping for
// the rest of the formatter's life. Besides its stored values a definition
// holds the output controls of its control collection, loaded when the
// definition is set, and the data type object its values resolve to.
//
//   OutputFieldValues values;
//   values.fieldId = 7;
//   values.fieldName = "AMOUNT";
//   values.controlId = 520;               // loads the field's controls
//   if (def.set(session, values) != 0) fail();   // error raised already
//
// Fixed-width buffers keep the widths of the record; every copy into them is
// bounded by the width and the stored lengths are clamped to what was kept,
// so no reader can be sent past a buffer by a stored length.
#ifndef ZQ_FORMATTER_SRC_MODEL_OUTPUTFIELDDEF_H_
#define ZQ_FORMATTER_SRC_MODEL_OUTPUTFIELDDEF_H_

#include "formatter/src/controls/SubstitutionPairList.h"
#include "formatter/src/controls/ZQFOutControlCollection.h"

class ControlValue;
class DataType;
class DbmsSession;

// The values a loader stores in a definition. Null texts and bytes leave the
// definition's field as it was.
struct OutputFieldValues {
  int controlId = 0;  // the control collection to load; none when not above 0
  int fieldId = 0;
  const char* fieldName = nullptr;
  int accessMode = 0;
  int subscript = 0;
  int optionalInd = 0;
  int fieldTypeId = 0;
  int dataTypeId = 0;
  int tagLength = 0;
  const char* tagLiteral = nullptr;
  int tagLiteralLength = 0;
  int tagTypeId = 0;
  int lenTypeId = 0;
  int tagBeforeLength = 0;
  const char* compareLiteral = nullptr;
  int compareLiteralLength = 0;
  const char* controlName = nullptr;
  int operationId = 0;
  int inputFieldId = 0;
  int userTypeId = 0;
  int baseDataId = 0;
  int dataAttrId = 0;
  int outputControlId = 0;
};

class OutputFieldDef {
 public:
  static constexpr int kNameSize = 36;          // field and control names
  static constexpr int kTagCapacity = 32;       // bytes of a tag literal
  static constexpr int kCompareCapacity = 128;  // bytes of a compare literal

  OutputFieldDef() = default;
  // Copies every value; the copy shares the source's controls (they belong
  // to the process-wide registry) and has its own copies of extraPairs.
  OutputFieldDef(const OutputFieldDef& other);
  OutputFieldDef& operator=(const OutputFieldDef&) = delete;
  virtual ~OutputFieldDef();

  // Stores the values, loads the control collection when controlId is above
  // 0 and resolves the data type. 0 on success. A control collection that
  // cannot be loaded raises kFmtControlNotLoaded with the field name and returns the load's
  // non-zero result; a data type that cannot be made raises kFmtControlDataType and
  // returns 1. Values stored before a failure stay. A tag literal longer
  // than 32 bytes is cut to 32, a compare literal to 128.
  int set(DbmsSession* session, const OutputFieldValues& values);

  // Applies the field's controls to the output value. On failure raises kFmtSubControlFailed
  // with the field name and the controls' failure trail (the trail is then
  // emptied) and returns true; false on success.
  bool applyControls(ControlValue& input, ControlValue& output);

  ZQFOutControlCollection controls;
  DataType* dataType = nullptr;  // owned by the data type registry
  int userTypeId = 0;
  int fieldId = 0;
  char fieldName[kNameSize] = {};
  int accessMode = 0;
  int subscript = 0;
  int optionalInd = 0;
  int fieldTypeId = 0;  // kOutputRuleControlled: the rules choose the output control at run time
  int dataTypeId = 0;
  int baseDataId = 0;
  int dataAttrId = 0;
  int tagLength = 0;
  // The tag bytes, NUL-terminated; when not empty the output mapping finds
  // the field's input instance by it.
  char tagLiteral[kNameSize] = {};
  int tagLiteralLength = 0;
  int tagTypeId = 0;
  int lenTypeId = 0;
  int tagBeforeLength = 0;
  char compareLiteral[kCompareCapacity] = {};
  int compareLiteralLength = 0;
  char controlName[kNameSize] = {};
  int operationId = 0;
  // Substitution pairs that belong to the definition itself; no loader
  // fills them.
  SubstitutionPairList extraPairs;
  int inputFieldId = 0;
  int outputControlId = 0;

 private:
  void store(const OutputFieldValues& values);
};

#endif  // ZQ_FORMATTER_SRC_MODEL_OUTPUTFIELDDEF_H_
