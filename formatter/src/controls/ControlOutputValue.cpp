/*
 * Keeps a field's bytes in an owned string that setData, adoptData and truncate change. None of
 * them touches the hasData flag, so a control sets that itself.
 */
#include "formatter/src/controls/ControlOutputValue.h"

#include <memory>

#include "formatter/src/types/DataType.h"

ControlOutputValue::ControlOutputValue(const char* data, int length, const DataType* dataType, int dataTypeId,
                                       int dataAttrId, const char* inputFieldData, const ControlContext& context)
    : dataType_(dataType),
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
  // The source may lie within the value itself: assign copies with overlap.
  if (bytes == nullptr || length <= 0)
    data_.clear();
  else
    data_.assign(bytes, static_cast<size_t>(length));
}

// The bytes are copied, then the buffer is freed with delete[] on return, so the caller must not
// use it again.
void ControlOutputValue::adoptData(char* buffer, int length) {
  std::unique_ptr<char[]> owned(buffer);
  setData(owned.get(), length);
}

void ControlOutputValue::truncate(int length) {
  // Out-of-range lengths are ignored: with 5 bytes, 2 keeps the first two, while 7 or -1 changes
  // nothing.
  if (length < 0 || length > this->length()) return;
  data_.resize(static_cast<size_t>(length));
}
