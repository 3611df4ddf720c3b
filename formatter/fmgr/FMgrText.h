// Text helpers of the format-definition store: bounded reads of fixed-width
// record fields, quoting of values for statement texts, the hexadecimal form
// of literal values and the control-type tables.
#ifndef ZQ_FORMATTER_FMGR_FMGRTEXT_H_
#define ZQ_FORMATTER_FMGR_FMGRTEXT_H_

#include <cstddef>
#include <string>

// The text of a fixed-width field: up to its first NUL, never past `width`.
std::string fieldText(const char* field, size_t width);

// The text of a record's fixed-width field.
template <size_t N>
std::string fieldOf(const char (&field)[N]) {
  return fieldText(field, N);
}

// A value ready to stand between single quotes in a statement: read within
// `width` bytes (a null text is empty), trailing blanks removed, every
// single quote doubled, so the value can never end the quoted text early.
std::string sqlEscape(const char* text, size_t width = 4096);

// printf-style composition of a statement text of any length.
std::string sqlf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies `text` into a field of `width` bytes, cut to width - 1 and ended by
// a NUL.
void copyText(char* field, size_t width, const char* text);

// Cuts a buffer read from a CHAR column: a NUL at size - 1, then trailing
// blanks become NULs.
void trimBlanks(char* buffer, unsigned size);

// 1 when the name is not null, not empty and not "NONE".
int isNamed(const char* name);

// Lower-case hexadecimal text of the bytes, two digits a byte; "00" for none.
std::string hexOf(const unsigned char* bytes, int length);

// Decodes `length` byte pairs of `text` (digits of either case) into `out`,
// at most `outSize` bytes and never past the text's end: the bytes written.
int hexDecode(const char* text, int length, unsigned char* out, int outSize);

// The display name and the table of a control type; null for 9 and for any
// value outside the table.
const char* controlTypeName(int type);
const char* controlTableName(int type);

// Form 1: the 3.2 record form of output masters; form 2: the 4.0 form.
int isValidFieldType(int fieldType, int form);
int isValidOperation(int operation, int form);
int isValidTrimId(int id);
int isValidPlaceId(int id);
int isValidControlType(int type);

#endif  // ZQ_FORMATTER_FMGR_FMGRTEXT_H_
