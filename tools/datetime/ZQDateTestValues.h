#ifndef ZQ_TOOLS_DATETIME_ZQDATETESTVALUES_H_
#define ZQ_TOOLS_DATETIME_ZQDATETESTVALUES_H_

// Short builders and text forms for the date/time tests.

#include <string>

#include "tools/datetime/ZQDateTime.h"
#include "tools/misc/ZQString.h"

inline ZQMonthDayYear date(int y, int m, int d) { return ZQMonthDayYear(ZQYear(y), ZQMonth(m), ZQDay(d)); }

inline ZQDateTime dateTime(int y, int mo, int d, int h, int mi, int s) {
  return ZQDateTime(ZQYear(y), ZQMonth(mo), ZQDay(d), ZQHour(h), ZQMinute(mi), ZQSecond(s));
}

// The display or compact form, or "<failed>" when it cannot be printed.
inline std::string display(const ZQTextForms& value) {
  ZQString text;
  return value.asDisplayString(text) ? text.data() : "<failed>";
}

inline std::string compact(const ZQTextForms& value) {
  ZQString text;
  return value.asCompactString(text) ? text.data() : "<failed>";
}

#endif  // ZQ_TOOLS_DATETIME_ZQDATETESTVALUES_H_
