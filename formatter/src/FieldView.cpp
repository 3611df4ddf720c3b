/*
 * Serves parsed input fields and built output fields through one interface: each method branches
 * on inputFlag_, which the constructor sets together with the one pointer it fills, so the other
 * pointer stays null and must not be followed.
 */
#include "formatter/src/FieldView.h"

#include <cstring>

#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/reformat/OutputFieldItem.h"

const char* FieldView::name() const {
  if (inputFlag_) return instance_->definition()->fieldName;
  return item_->definition()->fieldName;
}

const char* FieldView::asciiValue(int& length) const {
  if (inputFlag_) {
    const char* text = instance_->getAsciiValue();
    length = text != nullptr ? instance_->getAsciiLength() : 0;
    return text;
  }
  length = item_->preConversionLength();
  return item_->preConversion();
}

const char* FieldView::rawValue(int& dataTypeId, int& length) const {
  if (inputFlag_) {
    dataTypeId = instance_->definition()->dataTypeId;
    length = instance_->valueLength();
    return instance_->value();
  }
  dataTypeId = item_->definition()->dataTypeId;
  // The converted length decides, not the pointer: at 0 the unconverted bytes are returned, still
  // paired with the output field's type set above.
  if (item_->convertedLength() != 0) {
    length = item_->convertedLength();
    return item_->converted();
  }
  length = item_->preConversionLength();
  return item_->preConversion();
}

int FieldView::length() const { return inputFlag_ ? instance_->consumed() : item_->valueLength(); }

void FieldView::copyRaw(char* buffer) const {
  // An input field copies from start(), to match the consumed() count that length() gives;
  // rawValue() pairs value() with valueLength() instead. No terminator is added, and a null source
  // or zero length leaves the buffer untouched.
  const char* bytes = inputFlag_ ? instance_->start() : item_->value();
  const int count = length();
  if (bytes != nullptr && count > 0) std::memcpy(buffer, bytes, static_cast<size_t>(count));
}

int FieldView::offset() const {
  if (inputFlag_) return instance_->valueOffset();
  const FieldInstance* instance = item_->inputInstance();
  return instance != nullptr ? instance->valueOffset() : -1;
}
