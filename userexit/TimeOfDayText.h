// The time of day as the eight characters HH:MM:SS.
#ifndef ZQ_USEREXIT_TIMEOFDAYTEXT_H_
#define ZQ_USEREXIT_TIMEOFDAYTEXT_H_

#include <ctime>

constexpr int kTimeOfDayTextLength = 8;

// Writes the hour, minute and second of `time` as two digits each, separated
// by ':', and a terminating NUL (9 bytes in all).
void formatTimeOfDay(const struct tm& time, char (&text)[kTimeOfDayTextLength + 1]);

#endif  // ZQ_USEREXIT_TIMEOFDAYTEXT_H_
