#ifndef ZQ_TOOLS_DATETIME_ZQDAY_H_
#define ZQ_TOOLS_DATETIME_ZQDAY_H_

#include "tools/datetime/ZQTimeUnit.h"

// A day of the month (or of the year, in a day-year value).
class ZQDay : public ZQTimeUnit {
 public:
  constexpr ZQDay() : ZQTimeUnit(1) {}
  constexpr explicit ZQDay(int value) : ZQTimeUnit(value) {}
  ZQDay(const ZQDay&) = default;
  ZQDay& operator=(const ZQDay&) = default;

  using ZQTimeUnit::fromFreeString;

  // 2 digits, accepted from 1 to 31.
  bool readFixed(std::istream& is) override;
};

#endif  // ZQ_TOOLS_DATETIME_ZQDAY_H_
