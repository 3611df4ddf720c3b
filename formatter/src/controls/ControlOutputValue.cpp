#include "formatter/src/controls/ControlOutputValue.h"

#include <cstring>

#include "formatter/src/types/DataType.h"

ControlOutputValue::ControlOutputValue(const char* data, int length, const DataType* dataType, int dataTypeId,
                                       int dataAttrId, const char* inputFieldData, const ControlContext& context)
    : data_(new char[static_cast<size_t>(data != nullptr && length > 0 ? length : 0) + 1]),
      capacity_(data != nullptr && length > 0 ? length : 0),
      dataType_(dataType),
      dataTypeId_(dataTypeId),
      baseTypeId_(dataType != nullptr ? dataType->baseId() : dataTypeId),
      dataAttrId_(dataAttrId),
      inputFieldData_(inputFieldData),
      context_(context) {
  setData(data, length);
}

ControlOutputValue* ControlOutputValue::asOutput() { return this; }
const ControlOutputValue* ControlOutputValue::asOutput() const { return this; }

void ControlOutputValue::setData(const char* bytes, int length) {
  if (bytes == nullptr || length < 0) length = 0;
  if (length > capacity_) {
    // A new buffer only when the old one is too short; the source may be
    // the old buffer itself, so it is copied before the old one goes.
    std::unique_ptr<char[]> grown(new char[static_cast<size_t>(length) + 1]);
    std::memcpy(grown.get(), bytes, static_cast<size_t>(length));
    data_ = std::move(grown);
    capacity_ = length;
  } else if (length > 0) {
    std::memmove(data_.get(), bytes, static_cast<size_t>(length));
  }
  data_[length] = '\0';
  length_ = length;
}

void ControlOutputValue::adoptData(char* buffer, int length) {
  data_.reset(buffer);
  capacity_ = length;
  length_ = length;
}

void ControlOutputValue::truncate(int length) {
  if (length < 0 || length > length_) return;
  length_ = length;
  data_[length] = '\0';
}

std::unique_ptr<char[]> ControlOutputValue::releaseData() {
  std::unique_ptr<char[]> taken = std::move(data_);
  data_.reset(new char[1]());
  capacity_ = 0;
  length_ = 0;
  return taken;
}
