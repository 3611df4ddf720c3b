/*
 * Converts a date between the database's seven bytes, 14 digits and separate fields. Both readers
 * store the raw fields first and then call validate(), which pulls month to second into range and
 * notes in valid_ whether it had to. The writers use whatever the fields then hold, so a corrected
 * date can still be written.
 */
#include "sqlobj/OraDate.h"

#include <cstdio>

namespace {

// Clamps `value` into low..high; false when it had to.
bool clamp(int& value, int low, int high) {
  if (value < low) {
    value = low;
    return false;
  }
  if (value > high) {
    value = high;
    return false;
  }
  return true;
}

// 2000 is a leap year through the 400 rule, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, as it indexes the table.
int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads `count` digits of text from `at`; `ok` turns false at the first
// character that is not a digit (the text's end included).
int readDigits(const char* text, int at, int count, bool& ok) {
  int value = 0;
  for (int i = at; i < at + count; ++i) {
    // Testing ok first means that after a failure no later call touches the text, which keeps
    // reads away from a null text and from beyond its end.
    if (!ok || text[i] < '0' || text[i] > '9') {
      ok = false;
      return value;
    }
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

OraDate::OraDate() : year_(0), month_(1), day_(1), hour_(0), minute_(0), second_(0), valid_(false) {}

bool OraDate::fromOracle(const unsigned char* bytes) {
  // Bytes 119 and 199 give 19 * 100 + 99 = 1999.
  year_ = (bytes[0] - 100) * 100 + (bytes[1] - 100);
  month_ = bytes[2];
  day_ = bytes[3];
  hour_ = bytes[4] - 1;
  minute_ = bytes[5] - 1;
  second_ = bytes[6] - 1;
  return validate();
}

bool OraDate::fromText(const char* text) {
  bool digits = text != nullptr;
  year_ = readDigits(text, 0, 4, digits);
  month_ = readDigits(text, 4, 2, digits);
  day_ = readDigits(text, 6, 2, digits);
  hour_ = readDigits(text, 8, 2, digits);
  minute_ = readDigits(text, 10, 2, digits);
  second_ = readDigits(text, 12, 2, digits);
  bool inRange = validate();
  // validate() sets valid_ by itself, so the digit check is added afterwards. Without it
  // "2000010112" would pass, as its missing minutes and seconds read as 0.
  valid_ = inRange && digits;
  return valid_;
}

void OraDate::toOracle(unsigned char* bytes) const {
  bytes[0] = static_cast<unsigned char>(year_ / 100 + 100);
  bytes[1] = static_cast<unsigned char>(year_ % 100 + 100);
  bytes[2] = static_cast<unsigned char>(month_);
  bytes[3] = static_cast<unsigned char>(day_);
  bytes[4] = static_cast<unsigned char>(hour_ + 1);
  bytes[5] = static_cast<unsigned char>(minute_ + 1);
  bytes[6] = static_cast<unsigned char>(second_ + 1);
}

void OraDate::formatOraDate(char* text) const {
  std::snprintf(text, kOraDateDigits + 1, "%04d%02d%02d%02d%02d%02d", year_, month_, day_, hour_, minute_, second_);
}

bool OraDate::validate() {
  valid_ = true;
  valid_ &= clamp(month_, 1, 12);
  // Needs the month clamped first: month 13, day 32 becomes month 12, then day 31. Using &= rather
  // than && lets the later fields be clamped after one has failed.
  valid_ &= clamp(day_, 1, daysInMonth(year_, month_));
  valid_ &= clamp(hour_, 0, 23);
  valid_ &= clamp(minute_, 0, 59);
  valid_ &= clamp(second_, 0, 59);
  return valid_;
}
