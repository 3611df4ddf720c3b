#ifndef ZQ_TOOLS_DATETIME_ZQHOUR_H_
#define ZQ_TOOLS_DATETIME_ZQHOUR_H_

#include "tools/datetime/ZQTimeUnit.h"

// An hour of the day.
class ZQHour : public ZQTimeUnit {
 public:
  constexpr ZQHour() : ZQTimeUnit(1) {}
  constexpr explicit ZQHour(int value) : ZQTimeUnit(value) {}
  ZQHour(const ZQHour&) = default;
  ZQHour& operator=(const ZQHour&) = default;

  using ZQTimeUnit::fromFreeString;
  // This value minus the other's.
  virtual int compare(const ZQHour& other) const { return difference(other); }
  // 2 digits, accepted from 0 to 23.
  bool readFixed(std::istream& is) override;
};

#endif  // ZQ_TOOLS_DATETIME_ZQHOUR_H_
