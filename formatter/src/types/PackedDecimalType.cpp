/*
 * Converts packed decimal values to and from text and checks their nibbles. Reading walks the
 * nibbles from the front, holding back the sign until the first digit other than zero; writing
 * starts at the last digit, which shares its byte with the sign, and works towards the front. Both
 * build the whole result in a string before copying it to the caller's output.
 */
#include "formatter/src/types/PackedDecimalType.h"

#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/types/NumericEncoding.h"

namespace {

constexpr int kMaxBytes = 16;
constexpr int kMaxDigits = 32;

bool isSignNibble(int nibble) { return nibble == 0xC || nibble == 0xD || nibble == 0xF; }

// Where char is signed, the cast keeps a byte such as 0x9C from being shifted as a negative
// number.
int highNibble(char byte) { return (static_cast<unsigned char>(byte) >> 4); }
int lowNibble(char byte) { return static_cast<unsigned char>(byte) & 0x0F; }

}  // namespace

PackedDecimalType::PackedDecimalType(int id, int decimalPlaces)
    : DataType(id, dataTypeName(id)),
      decimalPlaces_(decimalPlaces),
      signed_(id == kSignedPackedDecimal),
      positiveSign_(signed_ ? 0xC : 0xF),
      negativeSign_(signed_ ? 0xD : 0) {}

int PackedDecimalType::isValid(const char* data, int length) const {
  if (length < 0 || (data == nullptr && length > 0)) return 0;
  if (length == 0) return 1;
  if (length > kMaxBytes) {
    std::string shown(data, length);
    FormatterErrorManager::raise(kFmtDataOverflow, shown.c_str(), name());
    return 0;
  }
  for (int i = 0; i < length - 1; ++i) {
    if (highNibble(data[i]) > 9 || lowNibble(data[i]) > 9) return 0;
  }
  char last = data[length - 1];
  return highNibble(last) <= 9 && isSignNibble(lowNibble(last));
}

int PackedDecimalType::toText(const char* data, int length, int decimalPlaces, char*& out, int& outLength) const {
  out = nullptr;
  if (data == nullptr || length <= 0) return 0;
  std::string text;
  int signLength = 0;
  bool started = false;
  for (int i = 0; i < 2 * length; ++i) {
    bool low = i % 2 == 1;
    int nibble = low ? lowNibble(data[i / 2]) : highNibble(data[i / 2]);
    if (low && isSignNibble(nibble)) continue;
    // Leading zeros are skipped; a value of zeros alone never starts and ends up as "0" without a
    // sign.
    if (!started && nibble == 0) continue;
    if (!started && signed_) {
      // The sign sits in the last byte but is written before the first digit. Its length lets the
      // decimal point be padded behind it: 00 5D with three places gives "-.005".
      appendSign(text, lowNibble(data[length - 1]), positiveSign_, negativeSign_);
      signLength = static_cast<int>(text.size());
    }
    started = true;
    text += static_cast<char>('0' + nibble);
  }
  if (!started)
    text.push_back('0');  // nothing was appended: no digit, no sign
  else
    insertDecimalPoint(text, signLength, decimalPlaces);
  return copyBytes(text.data(), static_cast<int>(text.size()), out, outLength);
}

int PackedDecimalType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int) const {
  out = nullptr;
  if (data == nullptr || length <= 0) return 0;
  int last = length - 1;
  if (data[last] == '.' || data[last] == ',') --last;
  if (last < 0) return 0;
  bool negative = signed_ && data[0] == '-';
  int sign = negative ? negativeSign_ : positiveSign_;

  // Bytes from the least significant end; a pair of characters fills the low
  // nibble first, then the high one.
  std::string reversed(1, static_cast<char>((lowNibble(data[last]) << 4) | sign));
  // The last digit is already stored beside the sign.
  int digits = 1;
  int pending = -1;
  for (int i = last - 1; i >= 0; --i) {
    char c = data[i];
    if (c == '.' || c == ',') continue;
    if (i == 0 && (c == '+' || c == '-')) continue;
    ++digits;
    if (pending < 0) {
      pending = lowNibble(c);
    } else {
      reversed += static_cast<char>((lowNibble(c) << 4) | pending);
      pending = -1;
    }
  }
  // With an even number of digits one is left over and gets a zero high nibble: "-1234" collects
  // 4D, 23, 01 here and is turned round below.
  if (pending >= 0) reversed += static_cast<char>(pending);
  if (digits > kMaxDigits) {
    FormatterErrorManager::raise(kFmtDataOverflow, std::string(data, length).c_str(), name());
    return 0;
  }
  std::string bytes(reversed.rbegin(), reversed.rend());
  return copyBytes(bytes.data(), static_cast<int>(bytes.size()), out, outLength);
}
