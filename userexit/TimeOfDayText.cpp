#include "userexit/TimeOfDayText.h"

namespace {

// Two digits of a value in 0..99; other values are brought into that range so
// that the text keeps its width.
void putTwoDigits(int value, char* out) {
  unsigned digits = static_cast<unsigned>(value) % 100;
  out[0] = static_cast<char>('0' + digits / 10);
  out[1] = static_cast<char>('0' + digits % 10);
}

}  // namespace

void formatTimeOfDay(const struct tm& time, char (&text)[kTimeOfDayTextLength + 1]) {
  putTwoDigits(time.tm_hour, text);
  text[2] = ':';
  putTwoDigits(time.tm_min, text + 3);
  text[5] = ':';
  putTwoDigits(time.tm_sec, text + 6);
  text[8] = '\0';
}
