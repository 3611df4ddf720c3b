// Pieces shared by the packed and zoned decimal encodings.
#ifndef ZQ_FORMATTER_SRC_TYPES_NUMERICENCODING_H_
#define ZQ_FORMATTER_SRC_TYPES_NUMERICENCODING_H_

#include <string>

// Puts the decimal point in front of the last decimalPlaces characters of a
// number's text whose first signLength characters are its sign. When the
// digits are fewer, the point follows the sign and zeros fill up to the
// decimal places: "5" with 3 places gives ".005", "-5" gives "-.005".
// Nothing changes for decimal places below 1.
void insertDecimalPoint(std::string& text, int signLength, int decimalPlaces);

// The sign a signed decimal type writes: '+' for its positive sign, '-' for
// its negative one, nothing otherwise.
void appendSign(std::string& text, int sign, int positiveSign, int negativeSign);

#endif  // ZQ_FORMATTER_SRC_TYPES_NUMERICENCODING_H_
