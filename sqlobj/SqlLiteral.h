// Values written into statement text: SQL string literals and the
// hexadecimal form of raw bytes.
#ifndef ZQ_SQLOBJ_SQLLITERAL_H_
#define ZQ_SQLOBJ_SQLLITERAL_H_

#include <string>
#include <string_view>

// Appends `text` in single quotes, every single quote inside doubled.
void appendSqlString(std::string& out, std::string_view text);

// Writes 2 * length lowercase hexadecimal digits, high nibble first, and a
// NUL: `text` must hold 2 * length + 1 bytes.
void rawToHex(const unsigned char* data, int length, char* text);

#endif  // ZQ_SQLOBJ_SQLLITERAL_H_
