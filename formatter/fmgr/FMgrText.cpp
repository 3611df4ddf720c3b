/*
 * Converts between fixed-width record fields and the text used in SQL, and checks the ids that
 * records carry. Towards the database, a field is bounded by its width, loses trailing blanks and
 * has its quotes doubled, and byte values become hexadecimal digits; on the way back, text is cut
 * to the field and the digits are decoded. Control types map to a name and a table through one
 * constant list.
 */
#include "formatter/fmgr/FMgrText.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "schema/ids/ControlTypeIds.h"
#include "schema/ids/FieldTypeIds.h"

std::string fieldText(const char* field, size_t width) {
  if (field == nullptr) return std::string();
  return std::string(field, strnlen(field, width));
}

// Blanks go first, then each single quote is doubled so that it cannot end an SQL literal: "O'Neil
// " becomes "O''Neil". The enclosing quotes are not added here.
std::string sqlEscape(const char* text, size_t width) {
  std::string value = fieldText(text, width);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  std::string out;
  out.reserve(value.size() + 8);
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string sqlf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Measuring uses up an argument list, so the first pass runs on a copy and the second on the
  // original.
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(length > 0 ? length : 0, '\0');
  // The extra byte is the string's own terminator, which vsnprintf overwrites with another NUL.
  if (length > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

void copyText(char* field, size_t width, const char* text) {
  if (width == 0) return;
  size_t length = text == nullptr ? 0 : strnlen(text, width - 1);
  if (length > 0) std::memcpy(field, text, length);
  field[length] = '\0';
}

void trimBlanks(char* buffer, unsigned size) {
  if (buffer == nullptr || size == 0) return;
  buffer[size - 1] = '\0';
  // Scans from the end of the buffer, not of the text, so it suits values padded to size - 1: with
  // size 6, "AB   " becomes "AB".
  for (int i = static_cast<int>(size) - 2; i >= 0 && buffer[i] == ' '; --i) buffer[i] = '\0';
}

int isNamed(const char* name) { return name != nullptr && name[0] != '\0' && std::strcmp(name, "NONE") != 0; }

std::string hexOf(const unsigned char* bytes, int length) {
  // The result is never empty; an empty value is told from one zero byte only by a length kept
  // beside it.
  if (length <= 0) return "00";
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (int i = 0; i < length; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

namespace {
int hexDigit(char c) {
  static const char kDigits[] = "0123456789ABCDEF";
  const char* at = std::strchr(kDigits, std::toupper(static_cast<unsigned char>(c)));
  // strchr also finds the terminator of kDigits, so NUL needs its own test; a character that is no
  // hex digit counts as 0.
  return c == '\0' || at == nullptr ? 0 : static_cast<int>(at - kDigits);
}
}  // namespace

int hexDecode(const char* text, int length, unsigned char* out, int outSize) {
  if (text == nullptr) return 0;
  size_t available = std::strlen(text) / 2;
  int count = length < outSize ? length : outSize;
  if (count < 0) count = 0;
  // Only whole pairs count: "61626" holds two, so a length of 3 yields 2 bytes.
  if (static_cast<size_t>(count) > available) count = static_cast<int>(available);
  for (int i = 0; i < count; ++i)
    out[i] = static_cast<unsigned char>(hexDigit(text[2 * i]) << 4 | hexDigit(text[2 * i + 1]));
  return count;
}

namespace {
struct ControlKind {
  int type;
  const char* name;
  const char* table;
};
constexpr ControlKind kKinds[] = {
    {kControlNone, "No Cntl", "ZQF_CNTL_DSCR"},
    {kControlSubstitute, "Substitute", "ZQF_SUBSTITUTE"},
    {kControlFix, "PrePostFix", "ZQF_FIX"},
    {kControlDefault, "Default", "ZQF_DEFAULT"},
    {kControlLength, "Length", "ZQF_LGTH"},
    {kControlSubstring, "SubString", "ZQF_SUBSTRING"},
    {kControlCase, "Case", "ZQF_CASE"},
    {kControlUserExit, "UserExit", "ZQF_EXIT"},
    {kControlMathExp, "MathExp", "ZQF_MATH_EXP"},
    {kControlJustify, "Justify", "ZQF_JUSTIFY"},
    {kControlCollection, "Collection", "ZQF_CNTL_DSCR"},
    {kControlTrim, "Trim", "ZQF_TRIM"},
};
const ControlKind* findKind(int type) {
  for (const ControlKind& kind : kKinds)
    if (kind.type == type) return &kind;
  return nullptr;
}
}  // namespace

const char* controlTypeName(int type) {
  const ControlKind* kind = findKind(type);
  return kind ? kind->name : nullptr;
}

const char* controlTableName(int type) {
  const ControlKind* kind = findKind(type);
  return kind ? kind->table : nullptr;
}

int isValidFieldType(int fieldType, int form) {
  // The range test accepts every id between the two ends, so a new id placed there becomes valid
  // in both forms.
  if ((fieldType >= kOutputData && fieldType <= kOutputFlag) || fieldType == kOutputRuleControlled ||
      fieldType == kOutputBooleanPresent || fieldType == kOutputBooleanEquals)
    return 1;
  return form == 1 && (fieldType == kOutputSubstitute32 || fieldType == kOutputMathExp32 ||
                       fieldType == kOutputUserExit32 || fieldType == kOutputSubstring32);
}

int isValidOperation(int operation, int form) {
  if (operation >= 0 && operation <= 4) return 1;
  return form == 1 && operation >= 5 && operation <= 13;
}

int isValidTrimId(int id) { return id >= 1 && id <= 3; }
int isValidPlaceId(int id) { return id >= 1 && id <= 2; }
// 9 is the one gap between 0 and 12.
int isValidControlType(int type) { return (type >= 0 && type <= 8) || (type >= 10 && type <= 12); }
