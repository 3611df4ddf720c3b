/*
 * Converts between callers' raw buffers and DbValue, in both directions. Reading looks at the
 * indicator first and then builds a value from the bytes by external type. Writing clears the
 * return code, sends NULLs and other values separate ways, and puts a failure's code back into the
 * element. Nothing is kept between calls: all state lies in the element and the value passed in.
 * Neither direction checks the width against a known type again, so an element has to have passed
 * checkExternalType before it is read or written.
 */
#include "platform/oci/OciValueCodec.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/oci/oci.h"

using zqdb::DbStatus;
using zqdb::DbValue;

namespace {

// These are the widths the integer switches below can handle. Their default branch copies eight
// bytes, so a width of 3 that got past this check would run over the caller's buffer.
bool isIntegerWidth(int width) { return width == 1 || width == 2 || width == 4 || width == 8; }

// Reads a signed integer in the host's byte order and widens it with its sign: two bytes FF FF
// give -1, not 65535. The wider forms go through memcpy because a caller's array element need not
// be aligned for its type.
DbStatus readInteger(const void* buffer, int width, DbValue* out) {
  int64_t v = 0;
  switch (width) {
    case 1:
      v = *static_cast<const int8_t*>(buffer);
      break;
    case 2: {
      int16_t x;
      std::memcpy(&x, buffer, 2);
      v = x;
      break;
    }
    case 4: {
      int32_t x;
      std::memcpy(&x, buffer, 4);
      v = x;
      break;
    }
    default:
      std::memcpy(&v, buffer, 8);
      break;
  }
  out->setInteger(v);
  return DbStatus::success();
}

// Returned lengths are 16 bits wide. A length of 70000 is reported as 65535 instead of wrapping
// round to 4464.
uint16_t clampLength(size_t length) { return static_cast<uint16_t>(length > 65535 ? 65535 : length); }

DbStatus writeInteger(const DbValue& value, const OciElement& element) {
  // Fetched numbers are mostly integers already: no conversion to call.
  int64_t v = value.integerValue();
  if (value.type() != zqdb::DbType::Integer) {
    DbStatus status = value.toInteger(&v);
    if (!status.ok()) return status;
  }
  int width = element.width;
  // The range of a signed integer of this width: two bytes give -32768 to 32767. Eight bytes take
  // the limits directly, since shifting a signed 1 by 63 places does not fit int64_t.
  int64_t low = width == 8 ? std::numeric_limits<int64_t>::min() : -(int64_t{1} << (width * 8 - 1));
  int64_t high = width == 8 ? std::numeric_limits<int64_t>::max() : (int64_t{1} << (width * 8 - 1)) - 1;
  // Checked before the buffer is touched, so a number that does not fit leaves the caller's old
  // bytes in place.
  if (v < low || v > high) return DbStatus::error(zqdb::kIntegerOverflow, std::to_string(v));
  void* buffer = element.value;
  switch (width) {
    case 1: {
      int8_t x = static_cast<int8_t>(v);
      std::memcpy(buffer, &x, 1);
      break;
    }
    case 2: {
      int16_t x = static_cast<int16_t>(v);
      std::memcpy(buffer, &x, 2);
      break;
    }
    case 4: {
      int32_t x = static_cast<int32_t>(v);
      std::memcpy(buffer, &x, 4);
      break;
    }
    default:
      std::memcpy(buffer, &v, 8);
      break;
  }
  if (element.length != nullptr) *element.length = clampLength(static_cast<size_t>(width));
  return DbStatus::success();
}

DbStatus writeFloat(const DbValue& value, const OciElement& element) {
  double v = 0;
  DbStatus status = value.toReal(&v);
  if (!status.ok()) return status;
  // A four-byte element gets the nearest float, so digits beyond float precision are lost without
  // an error. checkExternalType admits just four and eight here, which is why the other branch can
  // copy a whole double.
  if (element.width == 4) {
    float f = static_cast<float>(v);
    std::memcpy(element.value, &f, 4);
  } else {
    std::memcpy(element.value, &v, 8);
  }
  if (element.length != nullptr) *element.length = clampLength(static_cast<size_t>(element.width));
  return status;
}

// A value's text or bytes as an element takes them: the value's own data
// when it is already of that form (text and date digits as text, bytes as
// bytes), else its conversion, made in spare. Rows fetched in batches are
// mostly text, which is then written without a copy between.
const std::string& textOf(const DbValue& value, std::string* spare) {
  // The result refers either to the value's own data or to spare, so both must outlive its use.
  if (value.type() == zqdb::DbType::Text || value.type() == zqdb::DbType::Date) return value.data();
  *spare = value.toText();
  return *spare;
}

// Unlike textOf this can fail, since text may not spell any bytes. The caller may use *bytes after
// success alone.
DbStatus bytesOf(const DbValue& value, std::string* spare, const std::string** bytes) {
  *bytes = &value.data();
  if (value.type() == zqdb::DbType::Bytes) return DbStatus::success();
  *bytes = spare;
  return value.toBytes(spare);
}

// Copies bytes, cut to room; reports a cut through the element.
DbStatus writeBytes(const std::string& bytes, const OciElement& element, size_t room, bool terminate) {
  // Room leaves out the terminator, so the caller passes width - 1 when it asks for one. Six bytes
  // into a four-byte kExtVarchar2 element copy four, set length and indicator to 6 and return
  // kTruncated.
  size_t copied = bytes.size() < room ? bytes.size() : room;
  std::memcpy(element.value, bytes.data(), copied);
  if (terminate) static_cast<char*>(element.value)[copied] = '\0';
  // Reports the full size whether or not the value was cut, and does not count the terminator.
  if (element.length != nullptr) *element.length = clampLength(copied < bytes.size() ? bytes.size() : copied);
  if (copied == bytes.size()) return DbStatus::success();
  // The indicator is signed, so longer sizes stop at 32767; a larger one could turn negative and
  // read as NULL.
  if (element.indicator != nullptr) {
    *element.indicator = static_cast<int16_t>(bytes.size() > 32767 ? 32767 : bytes.size());
  }
  return DbStatus::error(zqdb::kTruncated, std::to_string(bytes.size()) + " bytes into " + std::to_string(room));
}

}  // namespace

// Century and year are stored plus 100, the time fields plus 1, month and day as they are:
// 19990115172457 becomes 119, 199, 1, 15, 18, 25, 58. The digits must be 14 decimal digits,
// because substr and stoi throw on text that is too short or not numeric.
void dateToBytes(const std::string& digits, unsigned char bytes[7]) {
  auto field = [&](size_t at, size_t count) { return std::stoi(digits.substr(at, count)); };
  int year = field(0, 4);
  bytes[0] = static_cast<unsigned char>(year / 100 + 100);
  bytes[1] = static_cast<unsigned char>(year % 100 + 100);
  bytes[2] = static_cast<unsigned char>(field(4, 2));
  bytes[3] = static_cast<unsigned char>(field(6, 2));
  bytes[4] = static_cast<unsigned char>(field(8, 2) + 1);
  bytes[5] = static_cast<unsigned char>(field(10, 2) + 1);
  bytes[6] = static_cast<unsigned char>(field(12, 2) + 1);
}

// Undoes the offsets of dateToBytes. Any byte can come from a caller, and an hour byte of 0 turns
// into -1, so the printed text is checked before *digits is changed.
bool bytesToDate(const unsigned char bytes[7], std::string* digits) {
  int year = (bytes[0] - 100) * 100 + (bytes[1] - 100);
  // Even bytes that form no date fit: the longest year, -10100, takes six characters and the five
  // other fields at most three each, 21 in all.
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", year, bytes[2], bytes[3], bytes[4] - 1, bytes[5] - 1,
                bytes[6] - 1);
  if (!zqdb::isDateDigits(text)) return false;
  *digits = text;
  return true;
}

DbStatus checkExternalType(int type, int width) {
  bool ok = false;
  switch (type) {
    case kExtInteger:
      ok = isIntegerWidth(width);
      break;
    case kExtFloat:
      ok = width == 4 || width == 8;
      break;
    case kExtDate:
      // dateToBytes writes seven bytes whatever the width, so a narrower buffer must be refused.
      ok = width >= 7;
      break;
    case kExtVarchar2:
    case kExtString:
    case kExtRaw:
      // At least one byte is needed: writeValue takes width - 1 as the room of a kExtString, which
      // at width 0 would wrap to a huge size. With width 1 there is room for the terminator alone.
      ok = width > 0;
      break;
    default:
      return DbStatus::error(zqdb::kUnsupportedType, "type " + std::to_string(type));
  }
  if (ok) return DbStatus::success();
  return DbStatus::error(zqdb::kUnsupportedType,
                         "type " + std::to_string(type) + " of " + std::to_string(width) + " bytes");
}

DbStatus readElement(const OciElement& element, DbValue* out) {
  if (element.indicator != nullptr && *element.indicator < 0) {
    out->setNull();
    return DbStatus::success();
  }
  const char* bytes = static_cast<const char*>(element.value);
  size_t width = static_cast<size_t>(element.width);
  // The caller's length can shorten the value but not stretch it past the buffer: a length of 20
  // in an 8-byte element reads 8 bytes. Integers, floats, dates and kExtString ignore it.
  size_t sent = element.length != nullptr && *element.length < width ? *element.length : width;
  switch (element.type) {
    case kExtInteger:
      return readInteger(element.value, element.width, out);
    case kExtFloat: {
      double v = 0;
      if (element.width == 4) {
        float f;
        std::memcpy(&f, bytes, 4);
        v = f;
      } else {
        std::memcpy(&v, bytes, 8);
      }
      out->setReal(v);
      return DbStatus::success();
    }
    case kExtString:
      out->setText(std::string_view(bytes, strnlen(bytes, width)));
      return DbStatus::success();
    case kExtVarchar2:
      // Text ends at the first NUL even inside the sent length, while kExtRaw below keeps its NUL
      // bytes.
      out->setText(std::string_view(bytes, strnlen(bytes, sent)));
      return DbStatus::success();
    case kExtRaw:
      out->setBytes(std::string_view(bytes, sent));
      return DbStatus::success();
    case kExtDate: {
      std::string digits;
      if (!bytesToDate(reinterpret_cast<const unsigned char*>(bytes), &digits)) {
        return DbStatus::error(zqdb::kInvalidDate, "seven-byte date not valid");
      }
      *out = DbValue::date(digits);
      return DbStatus::success();
    }
    default:
      // The types named above are the same ones checkExternalType knows, so this returns its
      // unsupported-type error.
      return checkExternalType(element.type, element.width);
  }
}

namespace {

// A value that is not NULL written in the element's type. Each way returns
// its status itself, so that none is made and copied on the way out.
DbStatus writeValue(const DbValue& value, const OciElement& element) {
  // Set before the value is written, so that writeBytes can replace it with the full length when
  // it cuts.
  if (element.indicator != nullptr) *element.indicator = 0;
  size_t width = static_cast<size_t>(element.width);
  std::string spare;
  switch (element.type) {
    case kExtInteger:
      return writeInteger(value, element);
    case kExtFloat:
      return writeFloat(value, element);
    case kExtString:
      return writeBytes(textOf(value, &spare), element, width - 1, true);
    case kExtVarchar2:
      return writeBytes(textOf(value, &spare), element, width, false);
    case kExtRaw: {
      const std::string* bytes = nullptr;
      DbStatus status = bytesOf(value, &spare, &bytes);
      return status.ok() ? writeBytes(*bytes, element, width, false) : status;
    }
    case kExtDate: {
      std::string digits;
      DbStatus status = value.toDate(&digits);
      if (status.ok()) {
        dateToBytes(digits, static_cast<unsigned char*>(element.value));
        if (element.length != nullptr) *element.length = 7;
      }
      return status;
    }
    default:
      return checkExternalType(element.type, element.width);
  }
}

// NULL: the indicator says so, the buffer stays as it was.
DbStatus writeNull(const OciElement& element) {
  // The length becomes 0 even when there is no indicator and the NULL is reported as kNullFetched.
  if (element.length != nullptr) *element.length = 0;
  if (element.indicator == nullptr) return DbStatus::error(zqdb::kNullFetched);
  *element.indicator = -1;
  return DbStatus::success();
}

}  // namespace

// One status object from start to end: one returned by name beside others
// would be moved out, copying its text, on every element written.
DbStatus writeElement(const DbValue& value, const OciElement& element) {
  if (element.returnCode != nullptr) *element.returnCode = 0;
  DbStatus status = value.isNull() ? writeNull(element) : writeValue(value, element);
  // A NULL without indicator is told by the result alone.
  if (!status.ok() && !value.isNull() && element.returnCode != nullptr) {
    *element.returnCode = static_cast<uint16_t>(status.code);
  }
  return status;
}
