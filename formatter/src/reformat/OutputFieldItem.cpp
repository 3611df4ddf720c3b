#include "formatter/src/reformat/OutputFieldItem.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/controls/ControlInputValue.h"
#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/ZQFOutCtrlCase.h"
#include "formatter/src/debug/OutputTrace.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/reformat/MappingValueSlots.h"
#include "formatter/src/types/AsciiNumericType.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/DataTypeRegistry.h"

namespace {

bool isOneOf(int value, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// Field types whose value is their input's text as it is.
bool takesInputText(int fieldTypeId) {
  return fieldTypeId == kOutputData || fieldTypeId == kOutputTagData || fieldTypeId == OutputFieldItem::kRuleControlled;
}

// Field types that read their input's text as a NUL-ended number.
bool readsANumber(int fieldTypeId) {
  return fieldTypeId == OutputFieldItem::kOperandA || fieldTypeId == OutputFieldItem::kOperandB;
}

// Input types whose text is their bytes as they are.
bool isPlainText(int dataTypeId) { return dataTypeId == kAsciiString || dataTypeId == kAsciiNumeric; }

bool isPlacement(int operationId) {
  return operationId == kPlaceAtStart || operationId == kPlaceAtEnd || operationId == kPlaceInMiddle;
}

void assign(std::string& target, const char* bytes, int length) {
  if (bytes == nullptr || length <= 0)
    target.clear();
  else
    target.assign(bytes, static_cast<size_t>(length));
}

// The name of the input field an instance belongs to, or "none".
const char* inputName(const FieldInstance* instance) {
  if (instance == nullptr || instance->definition() == nullptr) return "none";
  return instance->definition()->fieldName;
}

void raiseText(int code, const char* format, const char* first, const char* second) {
  const int size = std::snprintf(nullptr, 0, format, first, second) + 1;
  std::string text(static_cast<size_t>(size), '\0');
  std::snprintf(text.data(), text.size(), format, first, second);
  text.resize(static_cast<size_t>(size - 1));
  FormatterErrorManager::raise(code, text.c_str());
}

}  // namespace

OutputFieldItem::OutputFieldItem(OutputFieldDef* definition, FieldInstance* instance, int inputNode,
                                 FieldInstanceTree* tree, DbmsSession* session, UserExitRegistry* exits,
                                 int occurrence) {
  reset(definition, instance, inputNode, tree, session, exits, occurrence);
}

void OutputFieldItem::reset(OutputFieldDef* definition, FieldInstance* instance, int inputNode, FieldInstanceTree* tree,
                            DbmsSession* session, UserExitRegistry* exits, int occurrence) {
  tree_ = tree;
  definition_ = definition;
  session_ = session;
  exits_ = exits;
  instance_ = instance;
  inputNode_ = instance != nullptr ? inputNode : -1;
  occurrence_ = occurrence;
  if (ownedDefinition_ != nullptr) dropOwnedDefinition();
  value_.clear();
  preConversion_.clear();
  converted_.clear();
  sameAsValue_ = SameAsValue::kNeither;
  ranControlObjects_ = false;
  totalLength_ = 0;
  resultLength_ = 0;
  printedLength_ = -1;
}

OutputFieldItem::~OutputFieldItem() = default;
OutputFieldItem::OutputFieldItem(OutputFieldItem&&) noexcept = default;
OutputFieldItem& OutputFieldItem::operator=(OutputFieldItem&&) noexcept = default;

void OutputFieldItem::adoptDefinition(std::unique_ptr<OutputFieldDef> definition) {
  ownedDefinition_ = std::move(definition);
}

void OutputFieldItem::dropOwnedDefinition() { ownedDefinition_.reset(); }

bool OutputFieldItem::writesNothing() const {
  const int type = definition_->fieldTypeId;
  return type == kOperandA || type == kOperandB || type == kFlag;
}

int OutputFieldItem::sameAs(const OutputFieldItem& other) const {
  return tree_ == other.tree_ && definition_ == other.definition_ && session_ == other.session_ &&
         exits_ == other.exits_ && instance_ == other.instance_ && inputNode_ == other.inputNode_;
}

int OutputFieldItem::render(const char* text, int length, int typeId, const char* what, std::string& part) {
  part.clear();
  DataType* type = nullptr;
  if (!getDataType(typeId, type, 0, 0) || type == nullptr) {
    FormatterErrorManager::raise(kFmtOutputConversion, "out data type");
    return 0;
  }
  char* out = nullptr;
  int outLength = 0;
  if (!type->convertFrom(kAsciiString, text != nullptr ? text : "", text != nullptr ? length : 0, out, outLength, 0, 0,
                         0)) {
    FormatterErrorManager::raise(kFmtOutputConversion, what);
    return 0;
  }
  assign(part, out, outLength);
  delete[] out;
  return 1;
}

OutputFieldItem::Parts& OutputFieldItem::parts() {
  if (parts_ == nullptr) parts_ = std::make_unique<Parts>();
  return *parts_;
}

// Most fields are text taken from their input as it is, already of their
// width and without controls: their steps are taken here, each in a line,
// and only the others call out.
// Inline in length(), its only caller, which every field's mapping runs.
inline int OutputFieldItem::mapValue(const char* text, int textLength) {
  const OutputFieldDef& d = *definition_;
  resultLength_ = 0;
  keepPreConversion();
  if (takesInputText(d.fieldTypeId))
    value_.view(text, textLength);
  else if (d.fieldTypeId == kFixed)
    value_.view(d.compareLiteral, std::clamp(d.compareLiteralLength, 0, static_cast<int>(sizeof d.compareLiteral)));
  else
    initialValue(text, textLength);
  const bool hadValue = valueLength() != 0;
  if (hadValue) {
    // Text is every value's own form and any text is valid text: a text
    // field needs no type looked up, and its value before conversion is
    // the value itself until padding or a control changes it.
    if (d.dataTypeId == kAsciiString)
      sameAsValue_ = SameAsValue::kPreConversion;
    else if (!convertValue(text))
      return 0;
  }
  if (!keepsItsWidth()) pad();
  const int offset = instance_ != nullptr ? instance_->valueOffset() : 0;
  if (!OutputTrace::outputField(definition_, value_.text().data(), valueLength(), offset)) return 0;
  // Most fields have no controls: their value stays as mapped, and no
  // control values are made for them; nor for a lone case control, which
  // cannot fail, make data or add bytes.
  ControlResult controls;
  if (d.controls.count() != 0) {
    if (const ZQFOutCtrlCase* onlyCase = d.controls.onlyCase())
      changeCase(*onlyCase);
    else
      controls = runControls(hadValue ? text : nullptr);
  }
  if (!hadValue) raiseMissingData(controls.madeData);
  resultLength_ = valueLength();
  printedLength_ = controls.fixBytes < resultLength_ ? resultLength_ - controls.fixBytes : resultLength_;
  if (controls.failed) {
    raiseText(kFmtSubControlFailed, "Behavior failed on output field.\nInput Field: %s, Output Field: %s",
              inputName(instance_), d.fieldName);
  }
  OutputTrace::closeField();
  return resultLength_;
}

int OutputFieldItem::length() {
  if (totalLength_ != 0) return totalLength_;
  const OutputFieldDef& d = *definition_;
  int total = 0;
  if (parts_ != nullptr) {
    parts_->tag.clear();
    parts_->length.clear();
  }
  if (d.tagTypeId != 0 && instance_ != nullptr) {
    const char* tag = instance_->getTagAscii();
    render(tag, instance_->getTagAsciiLength(), d.tagTypeId, "tag", parts().tag);
    total += static_cast<int>(parts_->tag.size());
  }
  const char* text = nullptr;
  int textLength = 0;
  inputText(text, textLength);
  total += mapValue(text, textLength);
  if (d.lenTypeId != 0) {
    // The value length in decimal, less the bytes that fix controls added;
    // empty when no value was mapped.
    char lengthText[12] = {};
    if (printedLength_ >= 0) std::to_chars(lengthText, lengthText + sizeof lengthText - 1, printedLength_);
    render(lengthText, static_cast<int>(std::strlen(lengthText)), d.lenTypeId, "length", parts().length);
    total += static_cast<int>(parts_->length.size());
  }
  if (writesNothing()) total = 0;
  totalLength_ = total;
  return total;
}

// Plain text is mapped from the instance's bytes, without the instance
// making a NUL-ended copy of them, except for the operands that read it as
// a number; other input types are mapped from the instance's text. Either
// is the same bytes, and is null for an empty value.
inline void OutputFieldItem::inputText(const char*& text, int& length) const {
  text = nullptr;
  length = 0;
  if (instance_ == nullptr) return;
  const InputFieldDef* input = instance_->definition();
  if (input != nullptr && isPlainText(input->dataTypeId) && !readsANumber(definition_->fieldTypeId)) {
    if (instance_->valueLength() <= 0) return;
    text = instance_->value() != nullptr ? instance_->value() : "";
    length = instance_->value() != nullptr ? instance_->valueLength() : 0;
    return;
  }
  // The input's text is made here, whether or not the field maps it.
  const char* made = instance_->getAsciiValue();
  if (instance_->valueLength() <= 0) return;
  text = made;
  length = made != nullptr ? instance_->getAsciiLength() : 0;
}

void OutputFieldItem::initialValue(const char* text, int textLength) {
  const OutputFieldDef& d = *definition_;
  value_.clear();
  switch (d.fieldTypeId) {
    case kOperandA:
      MappingValueSlots::instance().setA(static_cast<int32_t>(std::atol(text != nullptr ? text : "0")));
      break;
    case kOperandB:
      MappingValueSlots::instance().setB(static_cast<int32_t>(std::atol(text != nullptr ? text : "0")));
      break;
    case kComputed: {
      char number[12];
      const char* end =
          std::to_chars(number, number + sizeof number, MappingValueSlots::instance().compute(d.operationId)).ptr;
      value_.assign(number, static_cast<int>(end - number));
      break;
    }
    case kConditional:
      if (MappingValueSlots::instance().flag() != 0) value_.view(text, textLength);
      break;
    case kFlag:
      MappingValueSlots::instance().setFlag(text != nullptr ? 1 : 0);
      break;
    default:
      break;
  }
}

int OutputFieldItem::convertValue(const char* text) {
  const OutputFieldDef& d = *definition_;
  if (d.dataTypeId == kAsciiNumeric) return cutToDigits();
  preConversion_.assign(value_.text());
  const int decimalLoc =
      instance_ != nullptr && instance_->definition() != nullptr ? instance_->definition()->decimalLoc : 0;
  DataType* type = nullptr;
  if (!getDataType(d.dataTypeId, type, decimalLoc, d.baseDataId, d.dataAttrId) || type == nullptr) {
    FormatterErrorManager::raise(kFmtOutputConversion, "out data type");
    return 0;
  }
  if (d.dataTypeId != kNotApplicable && d.dataTypeId != kAsciiString) {
    char* out = nullptr;
    int outLength = 0;
    const std::string_view before = value_.text();
    if (!type->convertFrom(kAsciiString, before.data(), valueLength(), out, outLength, 0, d.baseDataId, d.dataAttrId)) {
      value_.clear();
      FormatterErrorManager::raise(kFmtOutputConversion, "data");
      return 0;
    }
    value_.assign(out, outLength);
    delete[] out;
    converted_.assign(value_.text());
  }
  const std::string_view bytes = value_.text();
  if (type->isValid(bytes.data(), valueLength())) return 1;
  if (text != nullptr) {
    FormatterErrorManager::raise(kFmtMappedInputInvalid, d.fieldName, type->name(), inputName(instance_),
                                 instance_->valueOffset(), ErrorBytes(bytes.data(), valueLength()));
  } else {
    FormatterErrorManager::raise(kFmtInvalidData, "Output", type->name(), ErrorBytes(bytes.data(), valueLength()));
  }
  return 0;
}

int OutputFieldItem::cutToDigits() {
  // Text converts to numeric text as its digits before any '.', which must
  // be digits: checked and cut in one pass, valid as it stands.
  const std::string_view text = value_.text();
  const int digits = AsciiNumericType::checkedIntegerPart(text.data(), valueLength());
  if (digits < 0) {
    value_.clear();
    FormatterErrorManager::raise(kFmtOutputConversion, "data");
    return 0;
  }
  if (digits == valueLength()) {
    // Most numbers have no point: the value is its own text before and
    // after conversion, with no copies made until it changes.
    sameAsValue_ = SameAsValue::kPreConversionAndConverted;
    return 1;
  }
  preConversion_.assign(text);
  value_.truncate(digits);
  converted_.assign(value_.text());
  return 1;
}

void OutputFieldItem::keepPreConversion() {
  if (sameAsValue_ == SameAsValue::kNeither) return;
  if (sameAsValue_ == SameAsValue::kPreConversionAndConverted) converted_.assign(value_.text());
  // Bytes the value views outlive the item: the value before conversion
  // views them too, and is copied only when a caller asks for it.
  preConversion_.viewOrCopy(value_);
  sameAsValue_ = SameAsValue::kNeither;
}

bool OutputFieldItem::keepsItsWidth() const {
  const OutputFieldDef& d = *definition_;
  if ((d.dataTypeId != kAsciiString && d.dataTypeId != kAsciiNumeric) || d.fieldTypeId == kFixed) return true;
  const int width = d.tagLength != 0 ? d.tagLength : valueLength();
  // Without a placement a value of the width stays as it is.
  return width < 1 || (!isPlacement(d.operationId) && width == valueLength());
}

void OutputFieldItem::pad() {
  const OutputFieldDef& d = *definition_;
  const int width = d.tagLength != 0 ? d.tagLength : valueLength();
  int start = 0;
  int end = valueLength();
  const bool strip = isPlacement(d.operationId);
  keepPreConversion();
  std::string& value = value_.own();
  if (strip) {
    while (start < end && std::isspace(static_cast<unsigned char>(value[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(value[end - 1]))) --end;
  }
  // A value longer than the width keeps its first width bytes.
  const int length = std::min(end - start, width);
  int offset = 0;
  if (d.operationId == kPlaceAtEnd) offset = width - length;
  if (d.operationId == kPlaceInMiddle) offset = (width - length) / 2;
  // Placed within the value's own bytes: a field is padded on every
  // reformat, and most values already have their width.
  if (width > valueLength()) value.resize(static_cast<size_t>(width), ' ');
  if (length > 0 && offset != start) {
    std::memmove(value.data() + offset, value.data() + start, static_cast<size_t>(length));
  }
  std::fill(value.begin(), value.begin() + offset, ' ');
  std::fill(value.begin() + offset + length, value.begin() + width, ' ');
  value.resize(static_cast<size_t>(width));
}

OutputFieldItem::ControlResult OutputFieldItem::runControls(const char* inputData) {
  const OutputFieldDef& d = *definition_;
  ControlContext context;
  context.session = session_;
  context.exitRegistry = exits_;
  context.outputItem = this;
  context.inputField = instance_;
  context.fieldTree = tree_;
  context.occurrence = occurrence_;
  // The controls read the value by its length: a value that views its
  // input's text or its literal is not copied for them first. The output
  // value makes the copy they rewrite.
  const std::string_view mapped = value_.text();
  ControlInputValue input(mapped.data(), valueLength());
  ControlOutputValue output(mapped.data(), valueLength(), d.dataType, d.dataTypeId, d.dataAttrId, inputData, context);
  ControlResult result;
  ranControlObjects_ = true;
  result.failed = definition_->applyControls(input, output);
  result.madeData = output.hasData() != 0;
  result.fixBytes = output.fixBytes();
  keepPreConversion();
  // The result becomes the value without a copy; the old value's room goes
  // with the control value.
  output.swapData(value_.replaceWhole());
  return result;
}

void OutputFieldItem::changeCase(const ZQFOutCtrlCase& control) {
  // As after running controls, the value as mapped is kept as the value
  // before (and after) conversion where it was that value itself.
  keepPreConversion();
  std::string& value = value_.own();
  control.changeCase(value.data(), static_cast<int>(value.size()));
}

void OutputFieldItem::raiseMissingData(bool controlMadeData) {
  const OutputFieldDef& d = *definition_;
  if (d.optionalInd == 0 && !controlMadeData &&
      isOneOf(d.fieldTypeId, {kOutputData, kOutputTagData, kComputed, kConditional, kRuleControlled})) {
    raiseText(kFmtSubControlFailed,
              "No input data, and no data producing behavior specified.\nInput Field: %s, Output Field: %s",
              inputName(instance_), d.fieldName);
  }
}

int OutputFieldItem::write(char* buffer, int offset) const {
  // Nothing mapped, or a field that writes nothing: length() left 0, and
  // every part is empty or not to be written.
  if (totalLength_ == 0) return 0;
  char* p = buffer + offset;
  auto put = [&p](std::string_view part) {
    if (!part.empty()) p = std::copy(part.begin(), part.end(), p);
  };
  if (parts_ != nullptr) {
    // Only a field with both parts needs its definition for their order.
    const Parts& parts = *parts_;
    if (!parts.tag.empty() && !parts.length.empty() && definition_->tagBeforeLength != 0) {
      put(parts.tag);
      put(parts.length);
    } else {
      put(parts.length);
      put(parts.tag);
    }
  }
  put(value_.text());
  return totalLength_;
}
