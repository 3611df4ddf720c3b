/*
 * Turns one server value into the bytes, copied length and indicator that a bound buffer expects,
 * and converts 14-digit dates to the two binary date forms and those to calendar fields.
 * writeAnyValue takes nulls first, then splits by the bound datatype: character, binary and caller
 * datatypes start from a text view of the value, the fixed-size ones from a converted number or
 * date. Dates pass through day counts from 1970-01-01, shifted to the 1900-01-01 base of the
 * library's forms.
 */
#include "platform/ctlib/CtValueCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace zqct {

namespace {

using zqdb::DbType;
using zqdb::DbValue;

constexpr int64_t kMillisecondsPerDay = 24 * 60 * 60 * 1000;
constexpr int kMinutesPerDay = 24 * 60;

bool isCharType(CS_INT type) {
  return type == CS_CHAR_TYPE || type == CS_LONGCHAR_TYPE || type == CS_VARCHAR_TYPE || type == CS_TEXT_TYPE;
}

bool isBinaryType(CS_INT type) {
  return type == CS_BINARY_TYPE || type == CS_LONGBINARY_TYPE || type == CS_VARBINARY_TYPE || type == CS_IMAGE_TYPE;
}

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so that the leap day falls at its end; January and February
  // belong to the year before.
  y -= m <= 2;
  // Rounds down for negative years as well: y = -1 gives era -1, where plain division would give 0
  // and a negative yoe.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: five months from March make 153 days, so April (month 1) starts
  // at (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1900-01-01 this is 4 * 146097 + 109513 - 719468 = -25567.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. On the last day of an era, doe = 146096, this
  // gives 145999 / 365 = 399; without the last term it would be year 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

const int64_t kEpoch1900 = daysFromCivil(1900, 1, 1);

int digitsAt(const std::string& digits, size_t at, size_t count) { return std::atoi(digits.substr(at, count).c_str()); }

// Days since 1900-01-01 and seconds since midnight of date digits.
bool splitDigits(const std::string& digits, int64_t* days, int* seconds) {
  if (!zqdb::isDateDigits(digits)) return false;
  *days = daysFromCivil(digitsAt(digits, 0, 4), static_cast<unsigned>(digitsAt(digits, 4, 2)),
                        static_cast<unsigned>(digitsAt(digits, 6, 2))) -
          kEpoch1900;
  *seconds = digitsAt(digits, 8, 2) * 3600 + digitsAt(digits, 10, 2) * 60 + digitsAt(digits, 12, 2);
  return true;
}

bool crack(int64_t days, int64_t milliseconds, CtDateRec* out) {
  if (milliseconds < 0 || milliseconds >= kMillisecondsPerDay) return false;
  int64_t year = 0;
  unsigned month = 0, day = 0;
  int64_t absolute = days + kEpoch1900;
  civilFromDays(absolute, &year, &month, &day);
  out->year = static_cast<CS_INT>(year);
  out->month = static_cast<CS_INT>(month - 1);
  out->dayofmonth = static_cast<CS_INT>(day);
  out->dayofyear = static_cast<CS_INT>(absolute - daysFromCivil(year, 1, 1) + 1);
  // The remainder may be negative, so 11 rather than 4 is added before the second one. 1900-01-01
  // is day -25567: remainder -3, plus 11 is 8, which gives 1, a Monday, with Sunday as 0.
  out->weekday = static_cast<CS_INT>(((absolute % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  out->hour = static_cast<CS_INT>(milliseconds / 3600000);
  out->minute = static_cast<CS_INT>(milliseconds / 60000 % 60);
  out->second = static_cast<CS_INT>(milliseconds / 1000 % 60);
  out->millisecond = static_cast<CS_INT>(milliseconds % 1000);
  return true;
}

// Values whose text is not their data: numbers, and bytes (as hex).
bool isComputedText(DbType type) { return type == DbType::Integer || type == DbType::Real || type == DbType::Bytes; }

// The indicator is 16 bits wide: -1 tells null, 0 a whole value, and a positive number the full
// length of a cut one, held at 32767 for longer values.
void setIndicator(const CtBinding& binding, CS_INT value) {
  if (binding.indicator != nullptr) *binding.indicator = static_cast<int16_t>(std::clamp(value, -1, 32767));
}

void setCopied(const CtBinding& binding, CS_INT value) {
  if (binding.copied != nullptr) *binding.copied = value;
}

// Copies bytes into a variable-length binding: with CS_FMT_NULLTERM a NUL
// follows them and counts in the copied length.
WriteOutcome writeBytes(const CtBinding& binding, std::string_view bytes, bool terminate) {
  CS_INT room = binding.format.maxlength;
  // The NUL takes its place out of the maximum length. With a maximum of 10 and a 12-byte text, 9
  // bytes and the NUL are written, the copied length is 10 and the indicator 12.
  if (terminate) --room;
  if (room < 0) return WriteOutcome::Failed;
  size_t kept = std::min(bytes.size(), static_cast<size_t>(room));
  std::memcpy(binding.buffer, bytes.data(), kept);
  if (terminate) static_cast<char*>(binding.buffer)[kept] = '\0';
  setCopied(binding, static_cast<CS_INT>(kept + (terminate ? 1 : 0)));
  bool cut = kept < bytes.size();
  setIndicator(binding, cut ? static_cast<CS_INT>(bytes.size()) : 0);
  return cut ? WriteOutcome::Cut : WriteOutcome::Written;
}

// A caller's conversion, given the value as character data: a terminated
// copy in the command's scratch buffer, which the conversion may change.
WriteOutcome writeConverted(CtContext* context, const ResultColumn& column, std::string_view text,
                            const CtBinding& binding, std::string& scratch) {
  // All character datatypes share the conversion installed for CS_CHAR_TYPE.
  CS_INT source = isCharType(column.datatype) ? CS_CHAR_TYPE : column.datatype;
  auto found = context->converters.find({source, binding.format.datatype});
  if (found == context->converters.end()) return WriteOutcome::Failed;
  scratch.assign(text);
  CtDataFormat sourceFormat{};
  sourceFormat.datatype = source;
  sourceFormat.maxlength = static_cast<CS_INT>(text.size());
  CtDataFormat destinationFormat = binding.format;
  CS_INT written = 0;
  CS_RETCODE converted =
      found->second(context, &sourceFormat, scratch.data(), &destinationFormat, binding.buffer, &written);
  setCopied(binding, written);
  if (converted == CS_SUCCEED) {
    setIndicator(binding, 0);
    return WriteOutcome::Written;
  }
  // A conversion that does not succeed counts as cut, not failed: the copied length is whatever it
  // reported and the indicator the source length.
  setIndicator(binding, static_cast<CS_INT>(text.size()));
  return WriteOutcome::Cut;
}

// A null shows in the indicator and in a copied length of 0. The buffer keeps its old bytes,
// except that a NUL-terminated character or caller datatype becomes an empty string.
WriteOutcome writeNull(const CtBinding& binding) {
  setIndicator(binding, -1);
  setCopied(binding, 0);
  CS_INT type = binding.format.datatype;
  bool terminated = binding.format.format == CS_FMT_NULLTERM && binding.format.maxlength > 0;
  if ((isCharType(type) || type >= CS_USER_TYPE) && terminated) static_cast<char*>(binding.buffer)[0] = '\0';
  return WriteOutcome::Written;
}

// Fixed-size values are written whole or not at all. memcpy keeps this valid for a caller's buffer
// of any alignment.
template <class T>
WriteOutcome writeFixed(const CtBinding& binding, const T& value) {
  if (binding.format.maxlength < static_cast<CS_INT>(sizeof value)) return WriteOutcome::Failed;
  std::memcpy(binding.buffer, &value, sizeof value);
  setCopied(binding, sizeof value);
  setIndicator(binding, 0);
  return WriteOutcome::Written;
}

WriteOutcome writeInteger(const CtBinding& binding, const DbValue& value) {
  int64_t number = 0;
  if (!value.toInteger(&number).ok()) return WriteOutcome::Failed;
  // Values outside 32 bits fail rather than wrap: 2147483648 is refused.
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
    return WriteOutcome::Failed;
  }
  return writeFixed(binding, static_cast<int32_t>(number));
}

WriteOutcome writeDate(const CtBinding& binding, const DbValue& value) {
  std::string digits;
  if (!value.toDate(&digits).ok()) return WriteOutcome::Failed;
  if (binding.format.datatype == CS_DATETIME4_TYPE) {
    CtDateTime4 date{};
    return dateTime4FromDigits(digits, &date) ? writeFixed(binding, date) : WriteOutcome::Failed;
  }
  CtDateTime date{};
  return dateTimeFromDigits(digits, &date) ? writeFixed(binding, date) : WriteOutcome::Failed;
}

}  // namespace

bool canBind(const CtContext* context, CS_INT datatype) {
  // Only the target datatype is checked here: writeConverted can still fail later when no
  // conversion starts from the column's own datatype.
  if (datatype >= CS_USER_TYPE) {
    for (const auto& [types, function] : context->converters) {
      if (types.second == datatype) return true;
    }
    return false;
  }
  return isCharType(datatype) || isBinaryType(datatype) || datatype == CS_INT_TYPE || datatype == CS_FLOAT_TYPE ||
         datatype == CS_REAL_TYPE || datatype == CS_DATETIME_TYPE || datatype == CS_DATETIME4_TYPE;
}

CS_INT fixedLength(CS_INT datatype) {
  switch (datatype) {
    case CS_INT_TYPE:
      return sizeof(int32_t);
    case CS_REAL_TYPE:
      return sizeof(float);
    case CS_FLOAT_TYPE:
      return sizeof(double);
    case CS_DATETIME_TYPE:
      return sizeof(CtDateTime);
    case CS_DATETIME4_TYPE:
      return sizeof(CtDateTime4);
    default:
      return 0;
  }
}

WriteOutcome writeAnyValue(CtContext* context, const ResultColumn& column, const DbValue& value,
                           const CtBinding& binding, std::string& scratch) {
  if (value.isNull()) return writeNull(binding);
  CS_INT type = binding.format.datatype;
  if (type >= CS_USER_TYPE || isCharType(type) || isBinaryType(type)) {
    // A text or a date is written from the value's own data, without a copy.
    std::string converted;
    std::string_view text = value.data();
    // converted owns the computed text and text only points into it, so it must live until the
    // write is done.
    if (isComputedText(value.type())) text = converted = value.toText();
    if (type >= CS_USER_TYPE) return writeConverted(context, column, text, binding, scratch);
    if (isCharType(type)) return writeBytes(binding, text, binding.format.format == CS_FMT_NULLTERM);
    // Bytes go into a binary buffer raw: a two-byte value takes two bytes there, while a character
    // buffer gets its hex text.
    return writeBytes(binding, value.type() == DbType::Bytes ? std::string_view(value.data()) : text, false);
  }
  double real = 0;
  switch (type) {
    case CS_INT_TYPE:
      return writeInteger(binding, value);
    case CS_FLOAT_TYPE:
      return value.toReal(&real).ok() ? writeFixed(binding, real) : WriteOutcome::Failed;
    case CS_REAL_TYPE:
      return value.toReal(&real).ok() ? writeFixed(binding, static_cast<float>(real)) : WriteOutcome::Failed;
    case CS_DATETIME_TYPE:
    case CS_DATETIME4_TYPE:
      return writeDate(binding, value);
    default:
      return WriteOutcome::Failed;
  }
}

// 19000102000130 gives day 1 and 90000 milliseconds; dates before 1900 give negative days.
bool dateTimeFromDigits(const std::string& digits, CtDateTime* out) {
  int64_t days = 0;
  int seconds = 0;
  if (!splitDigits(digits, &days, &seconds)) return false;
  if (days < std::numeric_limits<int32_t>::min() || days > std::numeric_limits<int32_t>::max()) return false;
  out->days = static_cast<int32_t>(days);
  out->milliseconds = seconds * 1000;
  return true;
}

bool dateTime4FromDigits(const std::string& digits, CtDateTime4* out) {
  int64_t days = 0;
  int seconds = 0;
  // The day is an unsigned 16-bit count, so the range runs from 1900-01-01 to 2079-06-06.
  if (!splitDigits(digits, &days, &seconds) || days < 0 || days > std::numeric_limits<uint16_t>::max()) return false;
  out->days = static_cast<uint16_t>(days);
  // Seconds are dropped, not rounded: 00:01:30 is stored as minute 1.
  out->minutes = static_cast<uint16_t>(seconds / 60);
  return true;
}

bool crackDateTime(const CtDateTime& value, CtDateRec* out) { return crack(value.days, value.milliseconds, out); }

bool crackDateTime4(const CtDateTime4& value, CtDateRec* out) {
  if (value.minutes >= kMinutesPerDay) return false;
  return crack(value.days, static_cast<int64_t>(value.minutes) * 60000, out);
}

}  // namespace zqct
