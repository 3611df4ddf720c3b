/*
 * Makes values and converts them between the server's types. A value holds its type beside an
 * integer, a real and a string, and the setters reset the parts the type does not use, which
 * equality relies on. The conversions switch on the stored type: numbers are parsed from text,
 * while bytes and dates go through toText and are then checked. A conversion that fails returns an
 * error status and leaves the caller's output as it was.
 */
#include "platform/dbserver/DbValue.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zqdb {

DbValue DbValue::text(std::string_view v) {
  DbValue value;
  value.setText(v);
  return value;
}

DbValue DbValue::bytes(std::string_view v) {
  DbValue value;
  value.setBytes(v);
  return value;
}

DbValue DbValue::date(std::string_view digits) {
  if (!isDateDigits(digits)) return DbValue();
  DbValue value;
  // The type and digits can be set directly because a new value's numbers are already zero.
  value.type_ = DbType::Date;
  value.data_.assign(digits);
  return value;
}

void DbValue::set(DbType type, int64_t integer, double real, std::string_view data) {
  type_ = type;
  integer_ = integer;
  real_ = real;
  data_.assign(data);
}

void DbValue::setText(std::string_view v) { set(DbType::Text, 0, 0, v); }

void DbValue::setBytes(std::string_view v) { set(DbType::Bytes, 0, 0, v); }

namespace {

// Accepts spaces around a whole decimal number, so " 42 " gives 42, but refuses "12.5", where
// parsing stops at the point.
bool parseInteger(const std::string& text, int64_t* out) {
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  if (*begin == '\0') return false;
  // strtoll sets errno on overflow but does not clear it on success; an old error left there would
  // make a good number fail.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(begin, &end, 10);
  while (*end == ' ') ++end;
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

bool parseReal(const std::string& text, double* out) {
  const char* begin = text.c_str();
  if (*begin == '\0') return false;
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  while (*end == ' ') ++end;
  // A number too large for a double, such as "1e999", parses as infinity and is refused here, as
  // is the text "nan".
  if (*end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// The caller must have checked that the range lies inside the text and holds only digits.
int digitsValue(std::string_view digits, size_t at, size_t count) {
  int v = 0;
  for (size_t i = at; i < at + count; ++i) v = v * 10 + (digits[i] - '0');
  return v;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool isDateDigits(std::string_view digits) {
  if (digits.size() != 14) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  int year = digitsValue(digits, 0, 4), month = digitsValue(digits, 4, 2);
  int day = digitsValue(digits, 6, 2);
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // February is allowed 29 days here; the leap test below then refuses 29 February in 1900 but
  // lets it pass in 2000.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  return digitsValue(digits, 8, 2) < 24 && digitsValue(digits, 10, 2) < 60 && digitsValue(digits, 12, 2) < 60;
}

std::string bytesToHex(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // Read as unsigned, a byte above 127 still shifts to an index from 0 to 15; a signed char could
  // give a negative one.
  for (unsigned char b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

bool hexToBytes(std::string_view hex, std::string* out) {
  if (hex.size() % 2 != 0) return false;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    // "4A" gives 4 * 16 + 10 = 74. The bytes are gathered in a local string, so a bad digit
    // further on leaves the output untouched.
    bytes += static_cast<char>(high * 16 + low);
  }
  *out = std::move(bytes);
  return true;
}

DbStatus DbValue::convertToInteger(int64_t* out) const {
  switch (type_) {
    case DbType::Integer:
      *out = integer_;
      return DbStatus::success();
    case DbType::Real:
      // The limit lies just below the largest int64_t, about 9.22e18, so the rounding below cannot
      // overflow. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
      if (!std::isfinite(real_) || std::fabs(real_) >= 9.2e18) {
        return DbStatus::error(kIntegerOverflow);
      }
      *out = static_cast<int64_t>(std::llround(real_));
      return DbStatus::success();
    case DbType::Text:
      if (parseInteger(data_, out)) return DbStatus::success();
      // At most 40 bytes of the text go into the message.
      return DbStatus::error(kInvalidNumber, data_.substr(0, 40));
    default:
      return DbStatus::error(kValueError, "not a number");
  }
}

DbStatus DbValue::toReal(double* out) const {
  switch (type_) {
    case DbType::Integer:
      *out = static_cast<double>(integer_);
      return DbStatus::success();
    case DbType::Real:
      *out = real_;
      return DbStatus::success();
    case DbType::Text:
      if (parseReal(data_, out)) return DbStatus::success();
      return DbStatus::error(kInvalidNumber, data_.substr(0, 40));
    default:
      return DbStatus::error(kValueError, "not a number");
  }
}

std::string DbValue::toText() const {
  switch (type_) {
    case DbType::Integer:
      return std::to_string(integer_);
    case DbType::Real: {
      char buffer[40];
      // Fifteen significant digits keep 0.1 as "0.1", though a double needing more digits does not
      // come back exactly the same.
      std::snprintf(buffer, sizeof buffer, "%.15g", real_);
      return buffer;
    }
    case DbType::Bytes:
      return bytesToHex(data_);
    default:
      return data_;
  }
}

DbStatus DbValue::toBytes(std::string* out) const {
  if (type_ == DbType::Bytes) {
    *out = data_;
    return DbStatus::success();
  }
  // Other types are read through their text, so the integer 1234 becomes the two bytes 12 and 34
  // in hex, and 123 fails for its odd length. NULL has empty text and gives no bytes, with
  // success.
  if (hexToBytes(toText(), out)) return DbStatus::success();
  return DbStatus::error(kValueError, "not hex digits");
}

DbStatus DbValue::toDate(std::string* digits) const {
  // Going through text lets an integer such as 20240229120000 pass as a date; NULL gives empty
  // text and fails.
  std::string text = toText();
  if (!isDateDigits(text)) return DbStatus::error(kInvalidDate, text.substr(0, 40));
  *digits = text;
  return DbStatus::success();
}

// convertTo comes here only for a value that is not NULL and has another type. Each case writes
// the output only once its conversion has succeeded.
DbStatus DbValue::convertToOtherType(DbType type, DbValue* out) const {
  DbStatus status;
  switch (type) {
    case DbType::Integer: {
      int64_t v = 0;
      status = toInteger(&v);
      if (status.ok()) *out = integer(v);
      return status;
    }
    case DbType::Real: {
      double v = 0;
      status = toReal(&v);
      if (status.ok()) *out = real(v);
      return status;
    }
    case DbType::Text:
      *out = text(toText());
      return status;
    case DbType::Bytes: {
      std::string b;
      status = toBytes(&b);
      if (status.ok()) *out = bytes(b);
      return status;
    }
    case DbType::Date: {
      std::string d;
      status = toDate(&d);
      // toDate has already checked the digits, so date cannot fall back to NULL here.
      if (status.ok()) *out = date(d);
      return status;
    }
    case DbType::Null:
      *out = DbValue();
      return status;
  }
  return status;
}

bool DbValue::operator==(const DbValue& other) const {
  // The type counts too: integer 1 and real 1.0 differ, and so do text and bytes with the same
  // content.
  return type_ == other.type_ && integer_ == other.integer_ && real_ == other.real_ && data_ == other.data_;
}

}  // namespace zqdb
