/*
 * Edits number text in place, adding a decimal point or a trailing sign.
 */
#include "formatter/src/types/NumericEncoding.h"

void insertDecimalPoint(std::string& text, int signLength, int decimalPlaces) {
  if (decimalPlaces < 1) return;
  int length = static_cast<int>(text.size());
  int position = length - decimalPlaces;
  if (position < signLength) {
    // For "-5" with 3 places, 3 zeros go in after the sign, giving "-0005"; the first then becomes
    // the point.
    text.insert(signLength, 1 + decimalPlaces - length + signLength, '0');
    text[signLength] = '.';
  } else {
    text.insert(position, 1, '.');
  }
}

void appendSign(std::string& text, int sign, int positiveSign, int negativeSign) {
  if (sign == positiveSign)
    text += '+';
  else if (sign == negativeSign)
    text += '-';
}
