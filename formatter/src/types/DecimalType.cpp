/*
 * Checks grouped decimal text and converts it to and from plain text. The constructor picks the
 * grouping and decimal characters once from the id, and the other methods work from that pair.
 * Building grouped text separates the digits into integer and fraction parts before regrouping;
 * reading it back drops the grouping characters.
 */
#include "formatter/src/types/DecimalType.h"

#include <string>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(const char* data, int from, int to) {
  for (int i = from; i < to; ++i) {
    if (!isDigit(data[i])) return false;
  }
  return true;
}

}  // namespace

DecimalType::DecimalType(int id)
    : DataType(id, dataTypeName(id)),
      grouping_(id == kDecimalInternational ? '.' : ','),
      decimal_(id == kDecimalInternational ? ',' : '.') {}

int DecimalType::isValid(const char* data, int length) const {
  if (data == nullptr || length <= 0) return 0;
  char first = data[0];
  if (first == decimal_) return allDigits(data, 1, length);
  if (!isDigit(first) && first != '-') return 0;

  int groups = 0;
  for (int i = 1; i < length; ++i) {
    char c = data[i];
    if (c == grouping_) {
      ++groups;
      // Three digits must follow a grouping character, and after them the text ends or goes on
      // with a grouping or decimal character.
      if (i + 3 >= length || !allDigits(data, i + 1, i + 4)) return 0;
      i += 3;
      if (i + 1 < length && data[i + 1] != grouping_ && data[i + 1] != decimal_) return 0;
    } else if (c == decimal_) {
      if (!allDigits(data, i + 1, length)) return 0;
      break;
    } else if (!isDigit(c)) {
      return 0;
    }
  }
  if (groups == 0) return 1;
  int integerDigits = 0;
  for (int i = 0; i < length && data[i] != decimal_; ++i) integerDigits += isDigit(data[i]);
  // Catches a missing separator: "1,234,567" has 7 integer digits and needs (7 - 1) / 3 = 2
  // groups, so "1234,567" with one is refused.
  return groups == (integerDigits - 1) / 3;
}

char DecimalType::incomingPoint(const char* data, int length) const {
  if (decimal_ == '.') return '.';
  for (int i = 0; i < length; ++i) {
    if (data[i] == decimal_) return decimal_;
  }
  return '.';
}

int DecimalType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int) const {
  out = nullptr;
  if (length < 0 || (data == nullptr && length > 0)) return 0;
  int i = 0;
  bool negative = length > 0 && data[0] == '-';
  if (negative) i = 1;
  char point = incomingPoint(data, length);
  std::string integer;
  std::string fraction;
  bool inFraction = false;
  // Characters other than digits and the point are skipped, which removes grouping already present
  // in the text.
  for (; i < length; ++i) {
    if (isDigit(data[i]))
      (inFraction ? fraction : integer) += data[i];
    else if (data[i] == point)
      inFraction = true;
  }

  std::string text(negative ? "-" : "");
  int count = static_cast<int>(integer.size());
  for (int k = 0; k < count; ++k) {
    text += integer[k];
    int remaining = count - k;
    // remaining still counts the digit just written: for "1234" it is 4 after the 1, which gives
    // "1,234". Requiring more than 1 keeps a separator off the end.
    if (remaining > 1 && remaining % 3 == 1) text += grouping_;
  }
  text += decimal_;
  text += fraction;
  return copyBytes(text.data(), static_cast<int>(text.size()), out, outLength);
}

int DecimalType::toText(const char* data, int length, char*& out, int& outLength) const {
  out = nullptr;
  if (length < 0 || (data == nullptr && length > 0)) return 0;
  std::string text;
  bool hasPoint = false;
  for (int i = 0; i < length; ++i) {
    if (data[i] == grouping_) continue;
    hasPoint = hasPoint || data[i] == decimal_;
    text += data[i];
  }
  if (!hasPoint) text += decimal_;
  if (id() == kDecimalInternational) {
    // The '.' grouping characters are already gone, so "1.234,56" arrives here as "1234,56" and
    // becomes "1234.56".
    for (char& c : text) {
      if (c == ',') c = '.';
    }
  }
  return copyBytes(text.data(), static_cast<int>(text.size()), out, outLength);
}
