/*
 * Reads hexadecimal text into raw bytes, two characters to a byte, and copies binary input
 * unchanged. Text counts up to its first '.', and empty text is refused without an error being
 * raised.
 */
#include "formatter/src/types/BinaryDataType.h"

#include "formatter/src/base/FormatterErrorManager.h"

namespace {

// The value of one hexadecimal character; other characters follow the same
// arithmetic, as stored data has always been read.
int hexValue(char c) {
  // '7' gives 7, 'F' (0x46 - 0x37) gives 15 and 'f' (0x66 - 0x57) gives 15.
  if (c < ':') return c - 0x30;
  if (c < 'G') return c - 0x37;
  return c - 0x57;
}

}  // namespace

BinaryDataType::BinaryDataType() : DataType(kBinaryData, dataTypeName(kBinaryData)) {}

int BinaryDataType::isValid(const char*, int) const { return 1; }

int BinaryDataType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int) const {
  out = nullptr;
  if (data == nullptr || length <= 0) return 0;
  int count = 0;
  while (count < length && data[count] != '.') ++count;
  if (count == 0) return 0;
  // A prefix is two characters, so counting it here does not change whether the number is odd.
  if (count % 2 != 0) {
    FormatterErrorManager::raise(kFmtBadBinary, ErrorBytes(data, length), length);
    return 0;
  }
  int start = 0;
  if (count > 2 && data[0] == '0' && (data[1] == 'x' || data[1] == 'X')) start = 2;
  // "0x1F.9" has count 4 and start 2, so size is 1 and the byte is 1 * 16 + 15 = 31.
  int size = (count - start) / 2;
  out = new char[size + 1];
  for (int i = 0; i < size; ++i) {
    int high = hexValue(data[start + 2 * i]);
    int low = hexValue(data[start + 2 * i + 1]);
    // The mask keeps the low eight bits when characters outside the hexadecimal digits give a
    // larger or negative sum.
    out[i] = static_cast<char>((high * 16 + low) & 0xFF);
  }
  out[size] = '\0';
  outLength = size;
  return 1;
}

int BinaryDataType::fromBinary(const char* data, int length, char*& out, int& outLength, int) const {
  return copyBytes(data, length, out, outLength);
}
