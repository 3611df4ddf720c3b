// DateTimePattern: the layout of a date/time value, such as "YYYYMNDDHHMMSS"
// or "DD-MON-YY HH:MM PM".
//
// Elements (upper-case letters only):
//   YYYY  year, 4 digits          YY  year in the century, 2 digits
//   MN    month number, 2 digits  MON month name, 3 letters (M, any, N)
//   DD    day                     HH  hour
//   MM    minute                  SS  second
//   AM/PM the half-day marker
// White space and punctuation are separators that a value repeats unchanged;
// any other character makes the pattern invalid.
//
// A pattern reads the parts of a value (extract), writes parts back in its
// own layout (render) and checks whether a value has its shape. The calendar
// check of a whole date belongs to the date/time type, which knows the
// engine's internal form (DateTimeType.h).
#ifndef ZQ_FORMATTER_SRC_TYPES_DATETIMEPATTERN_H_
#define ZQ_FORMATTER_SRC_TYPES_DATETIMEPATTERN_H_

#include <string>

// Character position of each element in the pattern; -1 when absent.
struct DateTimePositions {
  int yyyy = -1;
  int yy = -1;
  int mn = -1;   // numeric month
  int mon = -1;  // month name
  int dd = -1;
  int hh = -1;
  int mm = -1;  // minute
  int ss = -1;
  int am = -1;
  int pm = -1;
};

// The values of one date/time text; elements the text lacks are 0.
struct DateTimeParts {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Widens a two-digit year into the century: a year below the cut-off lands
// in the next century ((century + 1) * 100 + year), any other in this one
// (century * 100 + year). The year must be 0-99; a cut-off outside 0-100
// raises kFmtBadYearCutoff. 1 when the year was expanded.
int expandTwoDigitYear(DateTimeParts& parts, int cutoff, int century);

class DateTimePattern {
 public:
  // The empty pattern: no elements, and no value has its shape.
  DateTimePattern() = default;

  // Takes the text as this pattern when it is a valid one (at least two
  // characters, see above) and returns 1; otherwise leaves the empty pattern
  // and returns 0.
  int parse(const char* text);

  const std::string& text() const { return text_; }
  int isEmpty() const { return text_.empty(); }
  const DateTimePositions& positions() const { return positions_; }
  int hasFourDigitYear() const { return positions_.yyyy >= 0; }
  int hasTwoDigitYear() const { return positions_.yy >= 0; }
  int hasYear() const { return hasFourDigitYear() || hasTwoDigitYear(); }
  int hasMonth() const { return positions_.mn >= 0 || positions_.mon >= 0; }
  int hasDay() const { return positions_.dd >= 0; }

  // 1 when the text has this pattern's length, every element passes its
  // check and every separator is repeated. The empty pattern fits nothing.
  int matchesShape(const char* text, int length) const;

  // Reads the parts of a text laid out by this pattern. With rangeCheck set a
  // two-digit year is expanded by the cut-off and century and every part must
  // lie in its range (the month and day may be 0 when absent); 0 on failure.
  // A "P" at the AM/PM marker turns hours 1-11 into 13-23, any other marker
  // turns hour 12 into 0.
  int extract(const char* text, int length, int rangeCheck, int cutoff, int century, DateTimeParts& parts) const;

  // Writes the parts in this pattern's layout; month names come out in lower
  // case, and with an AM/PM marker the hour is written in 12-hour form.
  std::string render(const DateTimeParts& parts) const;

 private:
  // Records the element starting at text[i]; returns its length, or 0 when
  // the pattern is invalid there.
  int parseElement(const std::string& text, int i);
  int parseMonthOrMinute(const std::string& text, int i);
  int parseYear(const std::string& text, int i);
  // Checks the value at text[i] against the element starting at pattern
  // position i; returns the element's length, or 0 when the value fails.
  int checkElement(int i, const char* text, int length) const;
  // Writes the part of the element at pattern position i; returns the
  // element's length.
  int renderElement(int i, const DateTimeParts& parts, std::string& out) const;
  int isTwelveHourClock() const { return positions_.am >= 0 || positions_.pm >= 0; }

  std::string text_;
  DateTimePositions positions_;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_DATETIMEPATTERN_H_
