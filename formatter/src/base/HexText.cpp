/*
 * Turns pairs of hexadecimal digits into bytes, storing a byte only once both digits are valid.
 */
#include "formatter/src/base/HexText.h"

namespace {

// The value 0 to 15 of a hexadecimal digit, or -1.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void hexToBytes(const char* text, int textLength, char* out, int outSize, int n) {
  if (out == nullptr || outSize <= 0 || n < 0) return;
  if (n == 0) {
    out[0] = 0;
    return;
  }
  if (text == nullptr) return;
  int limit = n < outSize ? n : outSize;
  // Both digits must lie inside the text: with textLength 5, i = 2 would need index 5, so the lone
  // fifth digit is ignored.
  for (int i = 0; i < limit && 2 * i + 1 < textLength; ++i) {
    int high = digitValue(text[2 * i]);
    int low = high < 0 ? -1 : digitValue(text[2 * i + 1]);
    if (low < 0) return;
    out[i] = static_cast<char>(high * 16 + low);
  }
}
