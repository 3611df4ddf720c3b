#ifndef ZQ_TOOLS_DATETIME_ZQSECOND_H_
#define ZQ_TOOLS_DATETIME_ZQSECOND_H_

#include "tools/datetime/ZQTimeUnit.h"

// A second of the minute.
class ZQSecond : public ZQTimeUnit {
 public:
  constexpr ZQSecond() : ZQTimeUnit(1) {}
  constexpr explicit ZQSecond(int value) : ZQTimeUnit(value) {}
  ZQSecond(const ZQSecond&) = default;
  ZQSecond& operator=(const ZQSecond&) = default;

  using ZQTimeUnit::fromFreeString;
  // This value minus the other's.
  virtual int compare(const ZQSecond& other) const { return difference(other); }
  // 2 digits, accepted from 0 to 59.
  bool readFixed(std::istream& is) override;
};

#endif  // ZQ_TOOLS_DATETIME_ZQSECOND_H_
