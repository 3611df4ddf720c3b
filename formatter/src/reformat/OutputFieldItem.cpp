#include "formatter/src/reformat/OutputFieldItem.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formatter/src/controls/ControlInputValue.h"
#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/DataTypeRegistry.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/reformat/MappingValueSlots.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/debug/OutputTrace.h"

namespace {

// Placement of a padded value by the definition's operation id.
constexpr int kPlaceStart = 5;
constexpr int kPlaceEnd = 6;
constexpr int kPlaceCentre = 7;

bool isOneOf(int value, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

void assign(std::string& target, const char* bytes, int length) {
  if (bytes == nullptr || length <= 0) target.clear();
  else target.assign(bytes, static_cast<size_t>(length));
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

OutputFieldItem::OutputFieldItem(OutputFieldDef* definition, FieldInstance* instance, FieldInstanceTree* tree,
                                 DbmsSession* session, UserExitRegistry* exits, int occurrence)
    : tree_(tree),
      definition_(definition),
      session_(session),
      exits_(exits),
      instance_(instance),
      occurrence_(occurrence) {}

OutputFieldItem::~OutputFieldItem() = default;
OutputFieldItem::OutputFieldItem(OutputFieldItem&&) noexcept = default;
OutputFieldItem& OutputFieldItem::operator=(OutputFieldItem&&) noexcept = default;

void OutputFieldItem::adoptDefinition(std::unique_ptr<OutputFieldDef> definition) {
  ownedDefinition_ = std::move(definition);
}

bool OutputFieldItem::writesNothing() const {
  return isOneOf(definition_->fieldTypeId, {kOperandA, kOperandB, kFlag});
}

int OutputFieldItem::sameAs(const OutputFieldItem& other) const {
  return tree_ == other.tree_ && definition_ == other.definition_ && session_ == other.session_ &&
         exits_ == other.exits_ && instance_ == other.instance_;
}

int OutputFieldItem::render(const char* text, int length, int typeId, const char* what,
                            std::string& part) {
  part.clear();
  DataType* type = nullptr;
  if (!getDataType(typeId, type, 0, 0) || type == nullptr) {
    FormatterErrorManager::raise(kFmtOutputConversion, "out data type");
    return 0;
  }
  char* out = nullptr;
  int outLength = 0;
  if (!type->convertFrom(kAsciiString, text != nullptr ? text : "", text != nullptr ? length : 0, out,
                         outLength, 0, 0, 0)) {
    FormatterErrorManager::raise(kFmtOutputConversion, what);
    return 0;
  }
  assign(part, out, outLength);
  delete[] out;
  return 1;
}

int OutputFieldItem::length() {
  if (totalLength_ != 0) return totalLength_;
  const OutputFieldDef& d = *definition_;
  int total = 0;
  tag_.clear();
  lengthPart_.clear();
  if (d.tagTypeId != 0 && instance_ != nullptr) {
    const char* tag = instance_->getTagAscii();
    render(tag, instance_->getTagAsciiLength(), d.tagTypeId, "tag", tag_);
    total += static_cast<int>(tag_.size());
  }
  if (instance_ != nullptr) instance_->getAsciiValue();
  total += mapValue();
  if (d.lenTypeId != 0) {
    render(lengthText_, static_cast<int>(std::strlen(lengthText_)), d.lenTypeId, "length", lengthPart_);
    total += static_cast<int>(lengthPart_.size());
  }
  if (writesNothing()) total = 0;
  totalLength_ = total;
  return total;
}

void OutputFieldItem::initialValue(const char* text, int textLength) {
  const OutputFieldDef& d = *definition_;
  MappingValueSlots& slots = MappingValueSlots::instance();
  value_.clear();
  switch (d.fieldTypeId) {
    case 1:
    case 2:
    case kRuleControlled:
      assign(value_, text, textLength);
      break;
    case kFixed:
      assign(value_, d.compareLiteral,
             std::clamp(d.compareLiteralLength, 0, static_cast<int>(sizeof d.compareLiteral)));
      break;
    case kOperandA:
      slots.setA(static_cast<int32_t>(std::atol(text != nullptr ? text : "0")));
      break;
    case kOperandB:
      slots.setB(static_cast<int32_t>(std::atol(text != nullptr ? text : "0")));
      break;
    case kComputed: {
      char number[12];
      std::snprintf(number, sizeof number, "%d", static_cast<int>(slots.compute(d.operationId)));
      assign(value_, number, static_cast<int>(std::strlen(number)));
      break;
    }
    case kConditional:
      if (slots.flag() != 0) assign(value_, text, textLength);
      break;
    case kFlag:
      slots.setFlag(text != nullptr ? 1 : 0);
      break;
    default:
      break;
  }
}

int OutputFieldItem::convertValue(const char* text) {
  const OutputFieldDef& d = *definition_;
  if (d.dataTypeId == kAsciiNumeric) {
    DataType* numeric = nullptr;
    if (!getDataType(kAsciiNumeric, numeric) || !numeric->isValid(value(), valueLength())) {
      value_.clear();
      FormatterErrorManager::raise(kFmtOutputConversion, "data");
      return 0;
    }
  }
  preConversion_ = value_;
  // Text is every value's own form and any text is valid text: most output
  // fields are text, and need no type looked up for them.
  if (d.dataTypeId == kAsciiString) return 1;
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
    if (!type->convertFrom(kAsciiString, value(), valueLength(), out, outLength, 0, d.baseDataId,
                           d.dataAttrId)) {
      value_.clear();
      FormatterErrorManager::raise(kFmtOutputConversion, "data");
      return 0;
    }
    assign(value_, out, outLength);
    delete[] out;
    converted_ = value_;
  }
  if (type->isValid(value(), valueLength())) return 1;
  if (text != nullptr) {
    FormatterErrorManager::raise(kFmtMappedInputInvalid, d.fieldName, type->name(), inputName(instance_),
                                 instance_->valueOffset(), ErrorBytes(value(), valueLength()));
  } else {
    FormatterErrorManager::raise(kFmtInvalidData, "Output", type->name(), ErrorBytes(value(), valueLength()));
  }
  return 0;
}

void OutputFieldItem::pad() {
  const OutputFieldDef& d = *definition_;
  if ((d.dataTypeId != kAsciiString && d.dataTypeId != kAsciiNumeric) || d.fieldTypeId == kFixed) return;
  const int width = d.tagLength != 0 ? d.tagLength : valueLength();
  if (width < 1) return;
  int start = 0;
  int end = valueLength();
  const bool strip = isOneOf(d.operationId, {kPlaceStart, kPlaceEnd, kPlaceCentre});
  // Without a placement a value of the width stays as it is.
  if (!strip && width == valueLength()) return;
  if (strip) {
    while (start < end && std::isspace(static_cast<unsigned char>(value_[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(value_[end - 1]))) --end;
  }
  // A value longer than the width keeps its first width bytes.
  const int length = std::min(end - start, width);
  int offset = 0;
  if (d.operationId == kPlaceEnd) offset = width - length;
  if (d.operationId == kPlaceCentre) offset = (width - length) / 2;
  // Placed within the value's own bytes: a field is padded on every
  // reformat, and most values already have their width.
  if (width > valueLength()) value_.resize(static_cast<size_t>(width), ' ');
  if (length > 0 && offset != start) {
    std::memmove(value_.data() + offset, value_.data() + start, static_cast<size_t>(length));
  }
  std::fill(value_.begin(), value_.begin() + offset, ' ');
  std::fill(value_.begin() + offset + length, value_.begin() + width, ' ');
  value_.resize(static_cast<size_t>(width));
}

void OutputFieldItem::applyControls(const char* inputData, bool hadValue) {
  const OutputFieldDef& d = *definition_;
  bool failed = false;
  bool controlMadeData = false;
  int fixBytes = 0;
  // Most fields have no controls: their value stays as mapped, and no
  // control values are made for them.
  if (d.controls.count() != 0) {
    ControlContext context;
    context.session = session_;
    context.exitRegistry = exits_;
    context.outputItem = this;
    context.inputField = instance_;
    context.fieldTree = tree_;
    context.occurrence = occurrence_;
    ControlInputValue input(value(), valueLength());
    ControlOutputValue output(value(), valueLength(), d.dataType, d.dataTypeId, d.dataAttrId, inputData, context);
    failed = definition_->applyControls(input, output);
    controlMadeData = output.hasData() != 0;
    fixBytes = output.fixBytes();
    assign(value_, output.data(), output.length());
  }
  if (!hadValue && d.optionalInd == 0 && !controlMadeData &&
      isOneOf(d.fieldTypeId, {1, 2, kComputed, kConditional, kRuleControlled})) {
    raiseText(kFmtSubControlFailed,
              "No input data, and no data producing behavior specified.\nInput Field: %s, Output Field: %s",
              inputName(instance_), d.fieldName);
  }
  resultLength_ = valueLength();
  const int printed = fixBytes < resultLength_ ? resultLength_ - fixBytes : resultLength_;
  *std::to_chars(lengthText_, lengthText_ + sizeof lengthText_ - 1, printed).ptr = '\0';
  if (failed) {
    raiseText(kFmtSubControlFailed, "Behavior failed on output field.\nInput Field: %s, Output Field: %s",
              inputName(instance_), d.fieldName);
  }
}

int OutputFieldItem::mapValue() {
  resultLength_ = 0;
  const bool hasText = instance_ != nullptr && instance_->valueLength() > 0;
  const char* text = hasText ? instance_->getAsciiValue() : nullptr;
  const int textLength = text != nullptr ? instance_->getAsciiLength() : 0;
  initialValue(text, textLength);
  const bool hadValue = !value_.empty();
  if (hadValue && !convertValue(text)) return 0;
  pad();
  const int offset = instance_ != nullptr ? instance_->valueOffset() : 0;
  if (!OutputTrace::outputField(definition_, value(), valueLength(), offset)) return 0;
  applyControls(hadValue ? text : nullptr, hadValue);
  OutputTrace::closeField();
  return resultLength_;
}

int OutputFieldItem::write(char* buffer, int offset) const {
  // Nothing mapped, or a field that writes nothing: length() left 0, and
  // every part is empty or not to be written.
  if (totalLength_ == 0) return 0;
  char* p = buffer + offset;
  auto put = [&p](const std::string& part) {
    if (!part.empty()) p = std::copy(part.begin(), part.end(), p);
  };
  // Only a field with both parts needs its definition for their order.
  if (!tag_.empty() && !lengthPart_.empty() && definition_->tagBeforeLength != 0) {
    put(tag_);
    put(lengthPart_);
  } else {
    put(lengthPart_);
    put(tag_);
  }
  put(value_);
  return totalLength_;
}
