/*
 * Turns values into statement text: O'Neil becomes 'O''Neil', and byte 0x3f becomes the digits 3f.
 */
#include "sqlobj/SqlLiteral.h"

void appendSqlString(std::string& out, std::string_view text) {
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}

// A length of 0 writes just the NUL.
void rawToHex(const unsigned char* data, int length, char* text) {
  static const char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < length; ++i) {
    *text++ = kDigits[data[i] >> 4];
    *text++ = kDigits[data[i] & 0x0f];
  }
  *text = '\0';
}
