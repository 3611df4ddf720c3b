#ifndef ZQ_TOOLS_DATETIME_ZQMINUTE_H_
#define ZQ_TOOLS_DATETIME_ZQMINUTE_H_

#include "tools/datetime/ZQTimeUnit.h"

// A minute of the hour.
class ZQMinute : public ZQTimeUnit {
 public:
  constexpr ZQMinute() : ZQTimeUnit(1) {}
  constexpr explicit ZQMinute(int value) : ZQTimeUnit(value) {}
  ZQMinute(const ZQMinute&) = default;
  ZQMinute& operator=(const ZQMinute&) = default;

  using ZQTimeUnit::fromFreeString;
  // This value minus the other's.
  virtual int compare(const ZQMinute& other) const { return difference(other); }
  // 2 digits, accepted from 0 to 59.
  bool readFixed(std::istream& is) override;
};

#endif  // ZQ_TOOLS_DATETIME_ZQMINUTE_H_
