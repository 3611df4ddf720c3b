// OraDate: a date and time of day moved between the database's seven-byte
// DATE form and the 14-digit text YYYYMMDDHHMMSS.
#ifndef ZQ_SQLOBJ_ORADATE_H_
#define ZQ_SQLOBJ_ORADATE_H_

constexpr int kOraDateBytes = 7;
constexpr int kOraDateDigits = 14;

class OraDate {
 public:
  OraDate();

  // Read the seven bytes (century + 100, year + 100, month, day, hour + 1,
  // minute + 1, second + 1), or the 14 digits; then validate. The result is
  // the valid flag. A text shorter than 14 characters, or with a character
  // that is not a digit, reads as zeros from there on and is not valid.
  bool fromOracle(const unsigned char* bytes);
  bool fromText(const char* text);
  // Writes the seven-byte form.
  void toOracle(unsigned char* bytes) const;
  // Writes the 14 digits and a NUL (15 bytes).
  void formatOraDate(char* text) const;

  // Brings every field into its calendar range; false when one was out.
  bool validate();

  int year() const { return year_; }
  int month() const { return month_; }
  int day() const { return day_; }
  int hour() const { return hour_; }
  int minute() const { return minute_; }
  int second() const { return second_; }
  bool valid() const { return valid_; }

 private:
  int year_;
  int month_;
  int day_;
  int hour_;
  int minute_;
  int second_;
  bool valid_;
};

#endif  // ZQ_SQLOBJ_ORADATE_H_
