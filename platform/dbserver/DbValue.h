// One value as the server hands it between statements, routines and client
// layers: NULL, an integer, a real number, text, bytes or a date. Dates travel
// as their 14-digit text YYYYMMDDHHMMSS, which is also how they are stored.
#ifndef ZQ_PLATFORM_DBSERVER_DBVALUE_H_
#define ZQ_PLATFORM_DBSERVER_DBVALUE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dbserver/DbStatus.h"

namespace zqdb {

enum class DbType { Null, Integer, Real, Text, Bytes, Date };

class DbValue {
 public:
  DbValue() = default;
  static DbValue null() { return DbValue(); }
  static DbValue integer(int64_t v) {
    DbValue value;
    value.setInteger(v);
    return value;
  }
  static DbValue real(double v) {
    DbValue value;
    value.setReal(v);
    return value;
  }
  static DbValue text(std::string_view v);
  static DbValue bytes(std::string_view v);
  // A date from its 14-digit text; gives NULL when the text is not a valid date.
  static DbValue date(std::string_view digits);

  // The same values made in place: a value that takes one row's column
  // after another keeps its text's buffer rather than making a new value.
  // Numbers and NULL are set inline: statements and routine calls make them
  // by the thousand.
  void setNull() { setNumber(DbType::Null, 0, 0); }
  void setInteger(int64_t v) { setNumber(DbType::Integer, v, 0); }
  void setReal(double v) { setNumber(DbType::Real, 0, v); }
  void setText(std::string_view v);
  void setBytes(std::string_view v);

  DbType type() const { return type_; }
  bool isNull() const { return type_ == DbType::Null; }
  // Text, bytes and date digits as stored (empty for the other types).
  const std::string& data() const { return data_; }
  int64_t integerValue() const { return integer_; }
  double realValue() const { return real_; }

  // Conversions as the server applies them between a value and a typed
  // target; a value that cannot be converted gives an error status.
  DbStatus toInteger(int64_t* out) const {
    // Inline for what is nearly always asked: an integer's own value.
    if (type_ != DbType::Integer) return convertToInteger(out);
    *out = integer_;
    return DbStatus::success();
  }
  DbStatus toReal(double* out) const;
  std::string toText() const;                // RAW bytes become upper-case hex
  DbStatus toBytes(std::string* out) const;  // text is read as hex digits
  DbStatus toDate(std::string* digits) const;
  // This value converted to a parameter's type (NULL stays NULL).
  // (Inline for the common case, a value already of the type: a routine
  // call converts each of its arguments.)
  DbStatus convertTo(DbType type, DbValue* out) const {
    if (!keepsType(type)) return convertToOtherType(type, out);
    out->assign(*this);
    return DbStatus::success();
  }
  // Whether converting to the type leaves the value as it is.
  bool keepsType(DbType type) const { return isNull() || type == type_; }
  // A copy of the value made in place. A number or NULL has no data to
  // copy: its copy stays out of the string's assignment, which is not inline.
  void assign(const DbValue& other) {
    if (other.data_.empty()) {
      setNumber(other.type_, other.integer_, other.real_);
    } else {
      *this = other;
    }
  }

  bool operator==(const DbValue& other) const;

 private:
  void set(DbType type, int64_t integer, double real, std::string_view data);
  DbStatus convertToInteger(int64_t* out) const;
  DbStatus convertToOtherType(DbType type, DbValue* out) const;
  void setNumber(DbType type, int64_t integer, double real) {
    type_ = type;
    integer_ = integer;
    real_ = real;
    data_.clear();
  }

  DbType type_ = DbType::Null;
  int64_t integer_ = 0;
  double real_ = 0;
  std::string data_;
};

// True when the text is 14 digits of a valid date and time.
bool isDateDigits(std::string_view digits);

// Hex text of bytes (upper case) and bytes of hex text; the decoder refuses
// an odd length or a character that is not a hex digit.
std::string bytesToHex(std::string_view bytes);
bool hexToBytes(std::string_view hex, std::string* out);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_DBVALUE_H_
