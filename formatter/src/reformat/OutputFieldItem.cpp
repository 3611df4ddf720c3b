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
#include "formatter/src/debug/OutputTrace.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/reformat/MappingValueSlots.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/DataTypeRegistry.h"

namespace {

// Placement of a padded value by the definition's operation id.
constexpr int kPlaceStart = 5;
constexpr int kPlaceEnd = 6;
constexpr int kPlaceCentre = 7;

bool isOneOf(int value, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// Field types whose value is their input's text as it is.
bool takesInputText(int fieldTypeId) {
  return fieldTypeId == kOutputData || fieldTypeId == kOutputTagData || fieldTypeId == OutputFieldItem::kRuleControlled;
}

bool isPlacement(int operationId) {
  return operationId == kPlaceStart || operationId == kPlaceEnd || operationId == kPlaceCentre;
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
  const int type = definition_->fieldTypeId;
  return type == kOperandA || type == kOperandB || type == kFlag;
}

int OutputFieldItem::sameAs(const OutputFieldItem& other) const {
  return tree_ == other.tree_ && definition_ == other.definition_ && session_ == other.session_ &&
         exits_ == other.exits_ && instance_ == other.instance_;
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
  // The input's text is made here, whether or not the field maps it.
  const char* text = instance_ != nullptr ? instance_->getAsciiValue() : nullptr;
  total += mapValue(instance_ != nullptr && instance_->valueLength() > 0 ? text : nullptr);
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

void OutputFieldItem::initialValue(const char* text, int textLength) {
  const OutputFieldDef& d = *definition_;
  value_.clear();
  switch (d.fieldTypeId) {
    case kFixed:
      assign(value_, d.compareLiteral,
             std::clamp(d.compareLiteralLength, 0, static_cast<int>(sizeof d.compareLiteral)));
      break;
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
      assign(value_, number, static_cast<int>(end - number));
      break;
    }
    case kConditional:
      if (MappingValueSlots::instance().flag() != 0) assign(value_, text, textLength);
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
  if (d.dataTypeId == kAsciiNumeric) {
    DataType* numeric = nullptr;
    if (!getDataType(kAsciiNumeric, numeric) || !numeric->isValid(value(), valueLength())) {
      value_.clear();
      FormatterErrorManager::raise(kFmtOutputConversion, "data");
      return 0;
    }
  }
  if (d.dataTypeId == kAsciiNumeric) return cutToDigits();
  preConversion_ = value_;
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
    if (!type->convertFrom(kAsciiString, value(), valueLength(), out, outLength, 0, d.baseDataId, d.dataAttrId)) {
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

int OutputFieldItem::cutToDigits() {
  // Text converts to numeric text as its digits before any '.', which the
  // check found to be digits: cut in place, valid as it stands.
  const size_t point = value_.find('.');
  if (point == std::string::npos) {
    // Most numbers have no point: the value is its own text before and
    // after conversion, with no copies made until it changes.
    preConversionInValue_ = true;
    convertedInValue_ = true;
    return 1;
  }
  preConversion_ = value_;
  value_.resize(point);
  converted_ = value_;
  return 1;
}

void OutputFieldItem::keepPreConversion() {
  if (convertedInValue_) {
    converted_ = value_;
    convertedInValue_ = false;
  }
  if (!preConversionInValue_) return;
  preConversion_ = value_;
  preConversionInValue_ = false;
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

OutputFieldItem::ControlResult OutputFieldItem::runControls(const char* inputData) {
  const OutputFieldDef& d = *definition_;
  ControlContext context;
  context.session = session_;
  context.exitRegistry = exits_;
  context.outputItem = this;
  context.inputField = instance_;
  context.fieldTree = tree_;
  context.occurrence = occurrence_;
  ControlInputValue input(value(), valueLength());
  ControlOutputValue output(value(), valueLength(), d.dataType, d.dataTypeId, d.dataAttrId, inputData, context);
  ControlResult result;
  result.failed = definition_->applyControls(input, output);
  result.madeData = output.hasData() != 0;
  result.fixBytes = output.fixBytes();
  keepPreConversion();
  // The result becomes the value without a copy; the old value's room goes
  // with the control value.
  output.swapData(value_);
  return result;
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

// Most fields are text taken from their input as it is, already of their
// width and without controls: their steps are taken here, each in a line,
// and only the others call out.
int OutputFieldItem::mapValue(const char* text) {
  const OutputFieldDef& d = *definition_;
  resultLength_ = 0;
  const int textLength = text != nullptr ? instance_->getAsciiLength() : 0;
  keepPreConversion();
  if (takesInputText(d.fieldTypeId))
    assign(value_, text, textLength);
  else
    initialValue(text, textLength);
  const bool hadValue = !value_.empty();
  if (hadValue) {
    // Text is every value's own form and any text is valid text: a text
    // field needs no type looked up, and its value before conversion is
    // the value itself until padding or a control changes it.
    if (d.dataTypeId == kAsciiString)
      preConversionInValue_ = true;
    else if (!convertValue(text))
      return 0;
  }
  if (!keepsItsWidth()) pad();
  const int offset = instance_ != nullptr ? instance_->valueOffset() : 0;
  if (!OutputTrace::outputField(definition_, value(), valueLength(), offset)) return 0;
  // Most fields have no controls: their value stays as mapped, and no
  // control values are made for them.
  const ControlResult controls = d.controls.count() != 0 ? runControls(hadValue ? text : nullptr) : ControlResult{};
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

int OutputFieldItem::write(char* buffer, int offset) const {
  // Nothing mapped, or a field that writes nothing: length() left 0, and
  // every part is empty or not to be written.
  if (totalLength_ == 0) return 0;
  char* p = buffer + offset;
  auto put = [&p](const std::string& part) {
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
  put(value_);
  return totalLength_;
}
