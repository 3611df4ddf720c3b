/*
 * Converts between decimal text and binary integers in the supported byte orders, and between
 * those orders. An id is first broken into layout flags; text conversions go through the machine's
 * own layout, found at run time by TypeInt4, while fromEndian moves bytes directly from source to
 * target layout. All reordering goes through one helper, which needs both layouts to have the same
 * width.
 */
#include "formatter/src/types/EndianIntegerType.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

// The byte order of an endian type.
struct Layout {
  bool bigEndian;
  bool swap;
  bool twoByte;
};

// Ids 9-16 in order; 19-26 repeat them unsigned.
Layout layoutOf(int id) {
  // The id must lie in one of the two ranges, as nothing is checked here. The offset k encodes the
  // flags: id 15 gives k = 6, so little-endian (not below 4), not swapped (even) and four bytes (6
  // / 2 is odd).
  int k = id <= kLittleSwapEndian4 ? id - kBigEndian2 : id - kUnsignedBigEndian2;
  return Layout{k < 4, k % 2 == 1, (k / 2) % 2 == 0};
}

Layout machineLayout() {
  int id = kLittleEndian4;
  TypeInt4(id);
  return layoutOf(id);
}

bool isEndianId(int id) {
  return (id >= kBigEndian2 && id <= kLittleSwapEndian4) ||
         (id >= kUnsignedBigEndian2 && id <= kUnsignedLittleSwapEndian4);
}

// Moves the bytes of a value of the width of `from` between two orders.
void reorder(const char* source, Layout from, Layout to, char* destination) {
  bool bigDiffers = from.bigEndian != to.bigEndian;
  bool swapDiffers = from.swap != to.swap;
  if (from.twoByte) {
    // With two bytes, either difference reverses the pair, so both together cancel out.
    int swapBytes = bigDiffers != swapDiffers;
    destination[0] = source[swapBytes];
    destination[1] = source[1 - swapBytes];
    return;
  }
  // Each order is its own inverse, so only the difference between the layouts matters, not the
  // direction. Bytes 01 02 03 04 become 02 01 04 03 when only the swap flag differs.
  static const int kOrders[4][4] = {
      {0, 1, 2, 3},  // same order
      {1, 0, 3, 2},  // swap flag differs
      {3, 2, 1, 0},  // big-endian flag differs
      {2, 3, 0, 1},  // both differ
  };
  const int* order = kOrders[bigDiffers * 2 + swapDiffers];
  for (int i = 0; i < 4; ++i) destination[i] = source[order[i]];
}

}  // namespace

int TypeInt4(int& id) {
  const uint32_t probe = 16909060;  // bytes 01 02 03 04, most significant first
  unsigned char first;
  // The byte at the lowest address is enough, since each of the four layouts begins with a
  // different one.
  std::memcpy(&first, &probe, 1);
  switch (first) {
    case 1:
      id = kBigEndian4;
      return 1;
    case 2:
      id = kBigSwapEndian4;
      return 1;
    case 3:
      id = kLittleSwapEndian4;
      return 1;
    case 4:
      id = kLittleEndian4;
      return 1;
    default:
      break;
  }
  FormatterErrorManager::raise(kFmtEndianUnknown);
  ZQAssertionViolation violation("TypeInt4", nullptr, 0);
  zqStopOnViolation(violation, ZQAssertionViolation::kAssertion,
                    "1==0 && \"Failed to determine correct machine type "
                    "TypeInt4()\"",
                    "formatter/src/zqfdatatypes", __LINE__);
}

EndianIntegerType::EndianIntegerType(int id) : DataType(id, dataTypeName(id)) {
  Layout layout = layoutOf(id);
  signed_ = id <= kLittleSwapEndian4;
  swap_ = layout.swap;
  twoByte_ = layout.twoByte;
  bigEndian_ = layout.bigEndian;
  // Two bytes give -32768 to 32767 signed and 0 to 65535 unsigned; a double holds the four-byte
  // limits exactly.
  double values = twoByte_ ? 65536.0 : 4294967296.0;
  if (signed_) {
    maximum_ = values / 2 - 1;
    minimum_ = -values / 2;
  } else {
    maximum_ = values - 1;
    minimum_ = 0;
  }
}

int EndianIntegerType::isValid(const char*, int) const { return 1; }

int EndianIntegerType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int) const {
  out = nullptr;
  if (length < 0 || (data == nullptr && length > 0)) return 0;
  std::string text(data, length);
  char machine[4];
  if (signed_) {
    int32_t value = 0;
    // The bounds are applied before the narrowing cast: for a signed two-byte type 40000 fails
    // here instead of wrapping to -25536.
    if (!textToSigned(value, text.c_str(), 1, maximum_, minimum_)) return 0;
    int16_t narrow = static_cast<int16_t>(value);
    if (twoByte_)
      std::memcpy(machine, &narrow, 2);
    else
      std::memcpy(machine, &value, 4);
  } else {
    uint32_t value = 0;
    if (!textToUnsigned(value, text.c_str(), twoByte_, maximum_, minimum_)) return 0;
    uint16_t narrow = static_cast<uint16_t>(value);
    if (twoByte_)
      std::memcpy(machine, &narrow, 2);
    else
      std::memcpy(machine, &value, 4);
  }
  Layout from = machineLayout();
  // machineLayout describes a four-byte integer, so the width must be set to this type's before
  // reordering.
  from.twoByte = twoByte_;
  out = new char[width() + 1];
  reorder(machine, from, layoutOf(id()), out);
  out[width()] = '\0';
  outLength = width();
  return 1;
}

int EndianIntegerType::fromEndian(int sourceId, const char* data, int length, char*& out, int& outLength) const {
  out = nullptr;
  if (!isEndianId(sourceId) || data == nullptr) return 0;
  Layout from = layoutOf(sourceId);
  int sourceWidth = from.twoByte ? 2 : 4;
  // A value of another width has no settled meaning in this type.
  if (length != sourceWidth || sourceWidth != width()) return 0;
  Layout to = layoutOf(id());
  out = new char[sourceWidth + 1];
  // Only the layout counts, not the sign: FF FF, 65535 in an unsigned type, reads as -1 in a
  // signed one.
  reorder(data, from, to, out);
  out[sourceWidth] = '\0';
  outLength = sourceWidth;
  return 1;
}

int EndianIntegerType::toText(const char* data, int length, char*& out, int& outLength) const {
  out = nullptr;
  if (data == nullptr || length != width()) return 0;
  char machine[4];
  Layout to = machineLayout();
  to.twoByte = twoByte_;
  reorder(data, layoutOf(id()), to, machine);
  // The longest text, "-2147483648", takes 12 bytes with its NUL.
  char text[16];
  if (twoByte_ && signed_) {
    int16_t value;
    std::memcpy(&value, machine, 2);
    snprintf(text, sizeof(text), "%hd", value);
  } else if (twoByte_) {
    uint16_t value;
    std::memcpy(&value, machine, 2);
    snprintf(text, sizeof(text), "%hu", value);
  } else if (signed_) {
    int32_t value;
    std::memcpy(&value, machine, 4);
    snprintf(text, sizeof(text), "%d", value);
  } else {
    uint32_t value;
    std::memcpy(&value, machine, 4);
    snprintf(text, sizeof(text), "%u", value);
  }
  return copyBytes(text, static_cast<int>(std::strlen(text)), out, outLength);
}
