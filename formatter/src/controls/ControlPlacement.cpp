/*
 * Lays a value into a fixed-width field, trims bytes from its ends and fills it by converting from
 * another data type. Each function works on the ControlOutputValue it is given and puts the
 * outcome back into that same value, so controls can be applied one after another. Lengths,
 * offsets and trim sets are counted in bytes, and placement calls the trim itself when the width
 * is 0.
 */
#include "formatter/src/controls/ControlPlacement.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/DataTypeRegistry.h"

namespace {

bool isNumericType(int typeId) { return typeId == kAsciiNumeric || (typeId >= kPackedDecimal && typeId <= 26); }

int typeDefaultAlignment(int typeId) {
  return isNumericType(typeId) ? ControlOutputValue::kRight : ControlOutputValue::kLeft;
}

int offsetFor(int alignment, int width, int count) {
  if (alignment == ControlOutputValue::kRight) return width - count;
  if (alignment == ControlOutputValue::kCentre) return (width - count) / 2;
  return 0;
}

bool inSet(char c, const char* set, int setLength) {
  return set != nullptr && setLength > 0 && std::memchr(set, c, static_cast<size_t>(setLength)) != nullptr;
}

}  // namespace

void placeInField(int width, unsigned char pad, int typeId, int count, int start, ControlOutputValue& value, int mode) {
  const int alignment = mode >= 1 && mode <= 3 ? mode : typeDefaultAlignment(typeId);
  if (width < 0) width = 0;
  if (width == 0 && alignment != typeDefaultAlignment(typeId)) {
    // The length must be read before the trim, since it becomes the field's width. With value "
    // 12", mode 1 and a numeric type, the trim leaves "12" and the field becomes "12  ".
    const int formerLength = value.length();
    const char cut[2] = {' ', static_cast<char>(pad)};
    trimChars(3, cut, 2, value);
    width = formerLength;
    pad = ' ';
    start = 0;
    count = value.length();
  }
  start = std::clamp(start, 0, value.length());
  // With start clamped to the value's length and width not negative, the upper bound cannot fall
  // below 0, so the copy stays inside both the value and the field. For width 5 and count 2, right
  // alignment writes at offset 3 and centre at offset 1.
  count = std::clamp(count, 0, std::min(width, value.length() - start));
  std::vector<char> field(static_cast<size_t>(width), static_cast<char>(pad));
  if (count > 0) {
    std::memcpy(field.data() + offsetFor(alignment, width, count), value.data() + start, static_cast<size_t>(count));
  }
  value.setData(field.data(), width);
}

void trimChars(int mode, const char* set, int setLength, ControlOutputValue& value) {
  if (mode < 1 || mode > 3 || value.length() == 0) return;
  const char* bytes = value.data();
  int begin = 0;
  int end = value.length();
  if (mode != 2) {
    while (begin < end && inSet(bytes[begin], set, setLength)) ++begin;
  }
  if (mode != 1) {
    while (end > begin && inSet(bytes[end - 1], set, setLength)) --end;
  }
  value.setData(bytes + begin, end - begin);
}

int setConvertedValue(ControlOutputValue& value, int sourceTypeId, const char* bytes, int length) {
  DataType* source = nullptr;
  if (getDataType(sourceTypeId, source) == 0 || source == nullptr) return 0;
  char* converted = nullptr;
  int convertedLength = 0;
  if (source->convertTo(value.dataTypeId(), bytes, length, converted, convertedLength, value.baseTypeId(),
                        value.dataAttrId(), 1) == 0) {
    return 0;
  }
  value.adoptData(converted, convertedLength);
  return 1;
}
