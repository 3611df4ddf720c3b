/*
 * Compiles a date/time pattern into the positions of its elements, then uses them to check, read
 * and write values. DateTimePattern::parse must succeed first; it fills text_ and positions_,
 * which the const methods only read. Pattern and value share one index because an element is as
 * wide in a value as in the pattern. matchesShape judges whether a value fits, extract reads the
 * numbers without calling it, and render goes back from numbers to text. The element helpers
 * return how many pattern characters they used, with 0 meaning refusal.
 */
#include "formatter/src/types/DateTimePattern.h"

#include <climits>
#include <cstring>

#include "formatter/src/base/FormatterErrorManager.h"
#include "tools/datetime/ZQTimeCvtr.h"
#include "tools/misc/ZQString.h"

namespace {

// Month names as a value may spell them, compared after upper-casing.
const char* const kMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Character classes of the C locale, whatever the host's locale is.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Printable ASCII other than letters and digits, plus blanks. Bytes from 0x7f up fail the test
// whether char is signed or not, so they cannot separate elements.
bool isSeparator(char c) { return isBlank(c) || (c > ' ' && c < 0x7f && !isDigit(c) && !isLetter(c)); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// Whether `width` characters from `pos` lie inside the text.
bool fits(int length, int pos, int width) { return pos >= 0 && pos + width <= length; }

// The decimal value of `width` characters that are all digits.
bool digitsValue(const char* text, int length, int pos, int width, int& value) {
  if (!fits(length, pos, width)) return false;
  value = 0;
  for (int k = 0; k < width; ++k) {
    if (!isDigit(text[pos + k])) return false;
    value = value * 10 + (text[pos + k] - '0');
  }
  return true;
}

// The leading decimal value of at most `width` characters from `pos`, read
// as atoi would: leading blanks and a sign allowed, stopping at a non-digit.
// Characters beyond the text count as its end.
int leadingValue(const char* text, int length, int pos, int width) {
  // A negative position marks an element the pattern lacks. Returning 0 for it lets extract read
  // each field without asking first.
  if (pos < 0) return 0;
  int end = pos + width < length ? pos + width : length;
  int k = pos;
  while (k < end && isBlank(text[k])) ++k;
  bool negative = false;
  // A sign uses up one of the width characters: with width 2, "-5" gives -5 and " 7" gives 7.
  if (k < end && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  int value = 0;
  for (; k < end && isDigit(text[k]); ++k) value = value * 10 + (text[k] - '0');
  return negative ? -value : value;
}

// 1 to 12 for a month name at `pos` (any letter case), else 0.
int monthOfName(const char* text, int length, int pos) {
  // Must come first, since the next line reads three characters without a check.
  if (!fits(length, pos, 3)) return 0;
  char name[3] = {upper(text[pos]), upper(text[pos + 1]), upper(text[pos + 2])};
  for (int m = 0; m < 12; ++m) {
    if (std::memcmp(name, kMonthNames[m], 3) == 0) return m + 1;
  }
  return 0;
}

// Upper case only, unlike month names, which are compared in any letter case.
bool isHalfDayMarker(const char* text, int length, int pos) {
  return fits(length, pos, 2) && (text[pos] == 'A' || text[pos] == 'P') && text[pos + 1] == 'M';
}

// Yields NUL outside the text, so the parser can look ahead at the end of a pattern without a
// length check.
char charAt(const std::string& text, int i) { return i >= 0 && i < static_cast<int>(text.size()) ? text[i] : '\0'; }

// Records a two-letter element ("DD", "HH", "SS", "MM") starting at i.
int recordPair(int& slot, char letter, char next, int i) {
  // A slot that is already set means the element occurs twice, which refuses the pattern.
  if (slot >= 0 || next != letter) return 0;
  slot = i;
  return 2;
}

// Values below 10 get a leading "0".
void appendTwoDigits(std::string& out, int value) {
  if (value >= 0 && value < 10) out += '0';
  out += std::to_string(value);
}

void appendFourDigitYear(std::string& out, int year) {
  // Pads to four digits: 7 becomes "0007" and 45 becomes "0045". Longer and negative years are
  // written unpadded.
  if (year >= 0 && year < 1000) out.append(year < 10 ? 3 : year < 100 ? 2 : 1, '0');
  out += std::to_string(year);
}

// The year within its century; a negative year is written as it is so
// that the shape check refuses it.
void appendTwoDigitYear(std::string& out, int year) { appendTwoDigits(out, year >= 100 ? year % 100 : year); }

// Maps 0 to 12 and 13-23 to 1-11. Hours 1-12 and values outside the day pass unchanged.
int twelveHour(int hour) {
  if (hour == 0) return 12;
  return (hour > 12 && hour < 24) ? hour - 12 : hour;
}

}  // namespace

// Years below the cutoff go to the century after the given one: with cutoff 50 and century 19, 49
// becomes 2049 and 50 becomes 1950. Cutoff 0 keeps all years in the given century and 100 moves
// all of them on. A bad cutoff raises an error, other failures return 0 silently, and parts
// changes only on success.
int expandTwoDigitYear(DateTimeParts& parts, int cutoff, int century) {
  if (!inRange(cutoff, 0, 100)) {
    FormatterErrorManager::raise(kFmtBadYearCutoff, cutoff);
    return 0;
  }
  if (!inRange(parts.year, 0, 99)) return 0;
  // Computed in long long so that an extreme century cannot overflow before the range test below.
  long long hundreds = parts.year < cutoff ? century + 1LL : century;
  long long year = hundreds * 100 + parts.year;
  if (year < INT_MIN || year > INT_MAX) return 0;
  parts.year = static_cast<int>(year);
  return 1;
}

// Walks the pattern once, skipping separators and recording where each element starts. "YYYY-MN-DD
// HH:MM" records yyyy 0, mn 5, dd 8, hh 11 and mm 14. The object is reset first and text_ is set
// last, so a failed parse leaves no pattern behind.
int DateTimePattern::parse(const char* text) {
  *this = DateTimePattern();
  if (text == nullptr) return 0;
  std::string candidate(text);
  int size = static_cast<int>(candidate.size());
  if (size < 2) return 0;
  for (int i = 0; i < size;) {
    if (isSeparator(candidate[i])) {
      ++i;
      continue;
    }
    int used = parseElement(candidate, i);
    if (used == 0) {
      // Elements found before the bad one are already recorded and have to be dropped.
      positions_ = DateTimePositions();
      return 0;
    }
    i += used;
  }
  text_ = candidate;
  return 1;
}

// Only upper-case letters start an element, so a lower-case letter or a digit refuses the whole
// pattern.
int DateTimePattern::parseElement(const std::string& text, int i) {
  char letter = text[i];
  char next = charAt(text, i + 1);
  switch (letter) {
    case 'A':
    case 'P':
      if (isTwelveHourClock() || next != 'M') return 0;
      (letter == 'A' ? positions_.am : positions_.pm) = i;
      return 2;
    case 'D':
      return recordPair(positions_.dd, letter, next, i);
    case 'H':
      return recordPair(positions_.hh, letter, next, i);
    case 'S':
      return recordPair(positions_.ss, letter, next, i);
    case 'M':
      return parseMonthOrMinute(text, i);
    case 'Y':
      return parseYear(text, i);
    default:
      return 0;
  }
}

// "MN" and "M?N" are the month while none is recorded; "MM" is the minute.
int DateTimePattern::parseMonthOrMinute(const std::string& text, int i) {
  // The month forms are tried before "MM". In "MON" the N stands two places on, so three
  // characters are used; in "HH:MM" neither test finds an N and the pair becomes the minute. Once
  // a month is recorded, a further "MN" reaches recordPair and is refused.
  if (!hasMonth()) {
    if (charAt(text, i + 1) == 'N') {
      positions_.mn = i;
      return 2;
    }
    if (charAt(text, i + 2) == 'N') {
      positions_.mon = i;
      return 3;
    }
  }
  return recordPair(positions_.mm, 'M', charAt(text, i + 1), i);
}

// "YYYY" or "YY"; a run of one or three 'Y' at the very end of the pattern
// is let through without making a year.
int DateTimePattern::parseYear(const std::string& text, int i) {
  if (hasYear()) return 0;
  int run = 0;
  while (run < 4 && charAt(text, i + run) == 'Y') ++run;
  if (run == 4) {
    positions_.yyyy = i;
    return 4;
  }
  if (run == 2) {
    positions_.yy = i;
    return 2;
  }
  return i + run == static_cast<int>(text.size()) ? run : 0;
}

// A value must have the pattern's exact length and the same separators in the same places:
// "2024/01/05" fails "YYYY-MN-DD" at index 4.
int DateTimePattern::matchesShape(const char* text, int length) const {
  if (isEmpty() || text == nullptr || length != static_cast<int>(text_.size())) {
    return 0;
  }
  for (int i = 0; i < length;) {
    if (isSeparator(text_[i])) {
      if (text[i] != text_[i]) return 0;
      ++i;
      continue;
    }
    int used = checkElement(i, text, length);
    if (used == 0) return 0;
    i += used;
  }
  return 1;
}

// Strictness differs by element. Years, numeric months and minutes must be all digits, while day,
// hour and second go through leadingValue, so " 7" passes as a day but not as a month.
int DateTimePattern::checkElement(int i, const char* text, int length) const {
  int value = 0;
  switch (text_[i]) {
    case 'Y': {
      int width = hasFourDigitYear() ? 4 : 2;
      return digitsValue(text, length, i, width, value) ? width : 0;
    }
    case 'M':
      if (i == positions_.mon) return monthOfName(text, length, i) != 0 ? 3 : 0;
      if (i == positions_.mn) {
        return digitsValue(text, length, i, 2, value) && inRange(value, 1, 12) ? 2 : 0;
      }
      return digitsValue(text, length, i, 2, value) && inRange(value, 0, 59) ? 2 : 0;
    case 'D':
      return fits(length, i, 2) && inRange(leadingValue(text, length, i, 2), 1, 31) ? 2 : 0;
    case 'H':
      return fits(length, i, 2) && inRange(leadingValue(text, length, i, 2), 0, 23) ? 2 : 0;
    case 'S':
      return fits(length, i, 2) && inRange(leadingValue(text, length, i, 2), 0, 59) ? 2 : 0;
    case 'A':
    case 'P':
      return isHalfDayMarker(text, length, i) ? 2 : 0;
    default:
      return 0;
  }
}

// Fields the pattern lacks come back as 0. Without rangeCheck a two-digit year stays as written
// and no limits apply, so the caller gets the raw numbers.
int DateTimePattern::extract(const char* text, int length, int rangeCheck, int cutoff, int century,
                             DateTimeParts& parts) const {
  parts = DateTimeParts();
  if (text == nullptr || length < 0) return 0;
  const DateTimePositions& at = positions_;
  if (at.yyyy >= 0) {
    parts.year = leadingValue(text, length, at.yyyy, 4);
  } else if (at.yy >= 0) {
    parts.year = leadingValue(text, length, at.yy, 2);
    if (rangeCheck && !expandTwoDigitYear(parts, cutoff, century)) return 0;
  }
  if (at.mn >= 0) {
    parts.month = leadingValue(text, length, at.mn, 2);
  } else if (at.mon >= 0) {
    parts.month = monthOfName(text, length, at.mon);
  }
  parts.day = leadingValue(text, length, at.dd, 2);
  parts.hour = leadingValue(text, length, at.hh, 2);
  parts.minute = leadingValue(text, length, at.mm, 2);
  parts.second = leadingValue(text, length, at.ss, 2);

  if (rangeCheck) {
    const struct {
      int value;
      int high;
    } ranges[] = {{parts.year, 9999}, {parts.month, 12},  {parts.day, 31},
                  {parts.hour, 23},   {parts.minute, 59}, {parts.second, 59}};
    // The lower limit is 0 for months and days too, because 0 also stands for an element that is
    // absent. The year was expanded above, so 9999 limits the full year.
    for (const auto& range : ranges) {
      if (!inRange(range.value, 0, range.high)) return 0;
    }
  }

  // Either marker in the pattern gives the position, but the value's own letter decides: "03 PM"
  // gives 15 even under an "AM" pattern. 12 AM becomes 0 and 12 PM stays 12. A marker beyond the
  // end of the text counts as morning.
  int marker = at.pm >= 0 ? at.pm : at.am;
  if (marker >= 0) {
    bool afternoon = marker < length && text[marker] == 'P';
    if (afternoon && parts.hour != 12) parts.hour += 12;
    if (!afternoon && parts.hour == 12) parts.hour = 0;
  }
  return 1;
}

std::string DateTimePattern::render(const DateTimeParts& parts) const {
  std::string out;
  for (int i = 0; i < static_cast<int>(text_.size());) {
    // Advances by the pattern characters used, which can differ from the number of characters
    // appended.
    i += renderElement(i, parts, out);
  }
  return out;
}

int DateTimePattern::renderElement(int i, const DateTimeParts& parts, std::string& out) const {
  char letter = text_[i];
  switch (letter) {
    case 'Y':
      if (hasFourDigitYear()) {
        appendFourDigitYear(out, parts.year);
        return 4;
      }
      appendTwoDigitYear(out, parts.year);
      return 2;
    case 'M':
      if (i == positions_.mon) {
        ZQString name;
        // A month without a name adds nothing to the output, yet the three pattern characters are
        // still skipped.
        if (ZQTimeCvtr::instance().monthName(parts.month, name)) out += name.data();
        return 3;
      }
      appendTwoDigits(out, i == positions_.mn ? parts.month : parts.minute);
      return 2;
    case 'D':
      appendTwoDigits(out, parts.day);
      return 2;
    case 'H':
      appendTwoDigits(out, isTwelveHourClock() ? twelveHour(parts.hour) : parts.hour);
      return 2;
    case 'S':
      appendTwoDigits(out, parts.second);
      return 2;
    case 'A':
    case 'P': {
      // Packs the time as HHMMSS and compares it with noon: 11:59:59 gives 115959, AM, and
      // 12:00:00 gives 120000, PM. It needs the 24-hour value in parts, not the twelve-hour one
      // that is printed. Elements the pattern lacks count as 0, so a pattern without "HH" writes
      // AM for ordinary minutes and seconds.
      long clock = (positions_.hh >= 0 ? parts.hour * 10000L : 0L) + (positions_.mm >= 0 ? parts.minute * 100L : 0L) +
                   (positions_.ss >= 0 ? parts.second : 0L);
      out += clock < 120000L ? "AM" : "PM";
      return 2;
    }
    default:
      break;
  }
  // Separators end up here and are copied as they are.
  out += letter;
  return 1;
}
