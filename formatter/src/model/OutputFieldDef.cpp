/*
 * Fills an output field definition, copies it and runs its controls on a value. Setting goes in
 * three steps: the plain values are stored, the control collection is loaded, and the data type is
 * looked up from the ids just stored. Storing has to come first, because the later steps read
 * those ids and put the stored field name into their error texts. A null text or literal leaves
 * the old content in place.
 */
#include "formatter/src/model/OutputFieldDef.h"

#include <cstring>
#include <memory>
#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/controls/ControlValue.h"
#include "formatter/src/types/DataTypeRegistry.h"

namespace {

// Copies a NUL-terminated text into a buffer of `size` bytes, cut to fit.
void copyText(char* out, int size, const char* text) {
  if (text == nullptr) return;
  // strncpy writes no terminator when the text fills the count, so the last byte is set by hand:
  // with a size of 36, at most 35 characters are kept.
  std::strncpy(out, text, size - 1);
  out[size - 1] = '\0';
}

// The length of a stored literal as kept in a buffer of `capacity` bytes.
int keptLength(int length, int capacity) {
  // A negative length counts as empty; passed on, it would reach memcpy as a huge unsigned size.
  // With a capacity of 32, a length of 40 gives 32 and a length of 2 gives 2.
  if (length < 0) return 0;
  return length < capacity ? length : capacity;
}

}  // namespace

OutputFieldDef::OutputFieldDef(const OutputFieldDef& other)
    : controls(other.controls),
      dataType(other.dataType),
      userTypeId(other.userTypeId),
      fieldId(other.fieldId),
      accessMode(other.accessMode),
      subscript(other.subscript),
      optionalInd(other.optionalInd),
      fieldTypeId(other.fieldTypeId),
      dataTypeId(other.dataTypeId),
      baseDataId(other.baseDataId),
      dataAttrId(other.dataAttrId),
      tagLength(other.tagLength),
      tagLiteralLength(other.tagLiteralLength),
      tagTypeId(other.tagTypeId),
      lenTypeId(other.lenTypeId),
      tagBeforeLength(other.tagBeforeLength),
      compareLiteralLength(other.compareLiteralLength),
      operationId(other.operationId),
      inputFieldId(other.inputFieldId),
      outputControlId(other.outputControlId) {
  std::memcpy(fieldName, other.fieldName, sizeof fieldName);
  std::memcpy(tagLiteral, other.tagLiteral, sizeof tagLiteral);
  std::memcpy(compareLiteral, other.compareLiteral, sizeof compareLiteral);
  std::memcpy(controlName, other.controlName, sizeof controlName);
  // The list holds its pairs through unique_ptr, so each pair is rebuilt from the lengths, types
  // and bytes of its two literals, in the same order.
  for (int i = 0; i < other.extraPairs.count(); ++i) {
    const CountedLiteral& in = other.extraPairs.at(i).inputLiteral();
    const CountedLiteral& out = other.extraPairs.at(i).outputLiteral();
    extraPairs.append(std::make_unique<SubstitutionPair>(in.length(), in.dataTypeId(), in.bytes(), out.length(),
                                                         out.dataTypeId(), out.bytes()));
  }
}

OutputFieldDef::~OutputFieldDef() = default;

void OutputFieldDef::store(const OutputFieldValues& v) {
  fieldId = v.fieldId;
  copyText(fieldName, kNameSize, v.fieldName);
  accessMode = v.accessMode;
  subscript = v.subscript;
  optionalInd = v.optionalInd;
  fieldTypeId = v.fieldTypeId;
  dataTypeId = v.dataTypeId;
  tagLength = v.tagLength;
  if (v.tagLiteral != nullptr) {
    // Clearing the whole buffer removes the rest of a longer earlier tag. As at most 32 of its 36
    // bytes are then filled, a terminator always follows the tag.
    std::memset(tagLiteral, 0, sizeof tagLiteral);
    tagLiteralLength = keptLength(v.tagLiteralLength, kTagCapacity);
    std::memcpy(tagLiteral, v.tagLiteral, tagLiteralLength);
  }
  tagTypeId = v.tagTypeId;
  lenTypeId = v.lenTypeId;
  tagBeforeLength = v.tagBeforeLength;
  if (v.compareLiteral != nullptr) {
    // A literal of 128 bytes fills the buffer and leaves no room for a terminator, so readers must
    // go by compareLiteralLength.
    compareLiteralLength = keptLength(v.compareLiteralLength, kCompareCapacity);
    std::memcpy(compareLiteral, v.compareLiteral, compareLiteralLength);
  }
  copyText(controlName, kNameSize, v.controlName);
  operationId = v.operationId;
  inputFieldId = v.inputFieldId;
  userTypeId = v.userTypeId;
  baseDataId = v.baseDataId;
  dataAttrId = v.dataAttrId;
  outputControlId = v.outputControlId;
}

int OutputFieldDef::set(DbmsSession* session, const OutputFieldValues& values) {
  store(values);
  if (values.controlId > 0) {
    int loaded = controls.load(session, values.controlId);
    // Returning here skips the data type lookup, so dataType keeps the value it had before the
    // call.
    if (loaded != 0) {
      FormatterErrorManager::raise(kFmtControlNotLoaded, fieldName);
      return loaded;
    }
  }
  if (!getDataType(dataTypeId, dataType, 0, baseDataId, dataAttrId)) {
    FormatterErrorManager::raise(kFmtControlDataType, dataTypeId, fieldName);
    return 1;
  }
  return 0;
}

bool OutputFieldDef::applyControls(ControlValue& input, ControlValue& output) {
  output.setDepth(0);
  if (controls.apply(input, output) == 0) return false;
  // The text has to be built before resetTrail, which empties the trail it quotes.
  std::string text = std::string("Field: ") + fieldName + ",\nSub-controls (in reverse order):\n" + output.trailText();
  FormatterErrorManager::raise(kFmtSubControlFailed, text.c_str());
  output.resetTrail();
  return true;
}
