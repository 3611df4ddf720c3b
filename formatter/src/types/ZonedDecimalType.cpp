/*
 * Converts zoned decimal values to and from text and checks their zones and digits. Reading takes
 * the sign from the last byte's zone and drops leading zeros; writing gives each digit zone F and
 * then, for the signed type only, changes the zone of the last byte. Validity does not tie the
 * sign to the type, so either id accepts C, D or F at the end.
 */
#include "formatter/src/types/ZonedDecimalType.h"

#include <string>

#include "formatter/src/types/NumericEncoding.h"

namespace {

int zoneOf(char byte) { return static_cast<unsigned char>(byte) >> 4; }
int digitOf(char byte) { return static_cast<unsigned char>(byte) & 0x0F; }

constexpr int kPlainZone = 0xF;
constexpr int kPositiveZone = 0xC;
constexpr int kNegativeZone = 0xD;

}  // namespace

// The masks clear bits of an F zone and leave the digit alone: F3 & DF is D3, and F3 & CF is C3.
ZonedDecimalType::ZonedDecimalType(int id, int decimalPlaces)
    : DataType(id, dataTypeName(id)),
      decimalPlaces_(decimalPlaces),
      signed_(id == kSignedZonedDecimal),
      positiveMask_(signed_ ? 0xCF : 0),
      negativeMask_(signed_ ? 0xDF : 0) {}

int ZonedDecimalType::isValid(const char* data, int length) const {
  if (length < 0 || (data == nullptr && length > 0)) return 0;
  if (length == 0) return 1;
  for (int i = 0; i < length; ++i) {
    if (digitOf(data[i]) > 9) return 0;
    if (i < length - 1 && zoneOf(data[i]) != kPlainZone) return 0;
  }
  int lastZone = zoneOf(data[length - 1]);
  return lastZone == kPositiveZone || lastZone == kNegativeZone || lastZone == kPlainZone;
}

int ZonedDecimalType::toText(const char* data, int length, int decimalPlaces, char*& out, int& outLength) const {
  out = nullptr;
  if (data == nullptr || length <= 0) return 0;
  int first = 0;
  while (first < length && digitOf(data[first]) == 0) ++first;
  std::string text;
  if (first == length) {
    text = "0";
  } else {
    if (signed_) appendSign(text, zoneOf(data[length - 1]), kPositiveZone, kNegativeZone);
    int signLength = static_cast<int>(text.size());
    for (int i = first; i < length; ++i) text += static_cast<char>('0' + digitOf(data[i]));
    insertDecimalPoint(text, signLength, decimalPlaces);
  }
  return copyBytes(text.data(), static_cast<int>(text.size()), out, outLength);
}

int ZonedDecimalType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int) const {
  out = nullptr;
  if (data == nullptr || length <= 0) return 0;
  int i = 0;
  bool negative = false;
  if (data[0] == '+' || data[0] == '-') {
    negative = data[0] == '-';
    i = 1;
  }
  std::string bytes;
  // A zero byte ends the text early, whatever the length says.
  for (; i < length && data[i] != '\0'; ++i) {
    if (data[i] == '.' || data[i] == ',') continue;
    bytes += static_cast<char>(static_cast<unsigned char>(data[i]) | 0xF0);
  }
  // A text without digits, such as "-", leaves no last byte to mark.
  if (signed_ && !bytes.empty()) {
    int mask = negative ? negativeMask_ : positiveMask_;
    bytes.back() = static_cast<char>(static_cast<unsigned char>(bytes.back()) & mask);
  }
  return copyBytes(bytes.data(), static_cast<int>(bytes.size()), out, outLength);
}
