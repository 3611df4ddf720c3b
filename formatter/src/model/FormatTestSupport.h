// Test helpers: flat input and output formats described by named values and
// held in memory, as the loader would leave them.
#ifndef ZQ_FORMATTER_SRC_MODEL_FORMATTESTSUPPORT_H_
#define ZQ_FORMATTER_SRC_MODEL_FORMATTESTSUPPORT_H_

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

struct FlatShape {
  int decomposition = FlatFormatAttributes::kOrdered;
  int termId = kTermNone;
  int messageLength = 0;
  std::string terminator = "";
  std::vector<FieldShape> fields;
};

// Field ids are the positions from 1.
inline std::unique_ptr<FlatInputFormat> makeFlatFormat(const FlatShape& shape, const char* name = "FLAT") {
  auto format = std::make_unique<FlatInputFormat>(name, 1);
  FlatFormatAttributes& a = format->attributes();
  a.decompositionId = shape.decomposition;
  a.termId = shape.termId;
  a.messageLength = shape.messageLength;
  a.literalLength = static_cast<int>(shape.terminator.size());
  // The copy is bounded by the literal buffer. It goes by length and not by a closing 0, so a
  // terminator may hold 0 bytes.
  std::memcpy(a.literal, shape.terminator.data(), std::min<size_t>(shape.terminator.size(), sizeof a.literal));
  InputFieldArray& fields = format->fields();
  // The definitions must exist before the loop, as at() gives null outside the array. Without
  // shapes the count stays 0 and the loop is skipped.
  fields.allocate(static_cast<int>(shape.fields.size()));
  for (int i = 0; i < fields.count(); ++i) {
    const FieldShape& s = shape.fields[i];
    // This string is handed to fieldValues along with the shape and has to outlive the call of
    // set, which copies the literal bytes.
    std::string literal;
    InputFieldValues values = fieldValues(s, literal);
    // The position replaces an id given in the shape.
    values.fieldId = i + 1;
    fields.at(i)->set(values);
    // The index counts from 0 while field ids count from 1: a repeat count in second place gets
    // index 1 and id 2. If several fields have this type, the last one wins.
    if (s.fieldType == kInputRepeatCount) *format->countFieldIndexTarget() = i;
  }
  // The array and the format carry separate loaded flags, and both are set here as after a
  // complete load.
  fields.setLoaded(1);
  format->setLoaded(1);
  return format;
}

// The defaults describe a required output data field of text, taken from input field 1, without
// tag, comparison or operation.
struct OutFieldShape {
  std::string name = "OUT";
  int inputFieldId = 1;
  int accessMode = 1;
  int optional = 0;
  int fieldType = kOutputData;
  int dataType = kAsciiString;
  int tagLength = 0;  // the padded width of text fields
  std::string tagLiteral = "";
  int tagType = 0;
  int lenType = 0;
  int tagBeforeLength = 0;
  std::string compareLiteral = "";
  int operationId = kOperationNone;
  int subscript = 0;
};

// Field ids are the positions from 1; the fields have no output controls.
inline std::unique_ptr<FlatOutputFormat> makeFlatOutputFormat(const std::vector<OutFieldShape>& shapes,
                                                              const char* name = "OUT_FLAT") {
  auto format = std::make_unique<FlatOutputFormat>(name, 1);
  OutputFieldArray& fields = format->fields();
  fields.allocate(static_cast<int>(shapes.size()));
  for (int i = 0; i < fields.count(); ++i) {
    const OutFieldShape& s = shapes[i];
    // The values only point into the strings of the shape, which the caller's vector keeps alive
    // until the call returns.
    OutputFieldValues v;
    v.fieldId = i + 1;
    v.fieldName = s.name.c_str();
    v.accessMode = s.accessMode;
    v.subscript = s.subscript;
    v.optionalInd = s.optional;
    v.fieldTypeId = s.fieldType;
    v.dataTypeId = s.dataType;
    v.tagLength = s.tagLength;
    v.tagLiteral = s.tagLiteral.c_str();
    // Lengths come from the strings themselves, so 0 bytes inside a tag or comparison literal are
    // counted.
    v.tagLiteralLength = static_cast<int>(s.tagLiteral.size());
    v.tagTypeId = s.tagType;
    v.lenTypeId = s.lenType;
    v.tagBeforeLength = s.tagBeforeLength;
    v.compareLiteral = s.compareLiteral.data();
    v.compareLiteralLength = static_cast<int>(s.compareLiteral.size());
    v.operationId = s.operationId;
    v.inputFieldId = s.inputFieldId;
    fields.at(i)->set(nullptr, v);
  }
  // Only the format is flagged: the field array starts with status 1, which stands for a complete
  // load, and allocate leaves it alone.
  format->setLoaded(1);
  return format;
}

#endif  // ZQ_FORMATTER_SRC_MODEL_FORMATTESTSUPPORT_H_
