#ifndef ZQ_TOOLS_DATETIME_ZQYEAR_H_
#define ZQ_TOOLS_DATETIME_ZQYEAR_H_

#include "tools/datetime/ZQTimeUnit.h"

// A Gregorian year; four digits in its fixed-width text.
class ZQYear : public ZQTimeUnit {
 public:
  constexpr ZQYear() : ZQTimeUnit(1) {}
  constexpr explicit ZQYear(int value) : ZQTimeUnit(value) {}
  ZQYear(const ZQYear&) = default;
  ZQYear& operator=(const ZQYear&) = default;

  using ZQTimeUnit::fromFreeString;
  // Divisible by 4 and either not by 100 or by 400 (negative years alike).
  bool isLeap() const;
  // 4 digits, accepted from 0 to 9999.
  bool readFixed(std::istream& is) override;
};

#endif  // ZQ_TOOLS_DATETIME_ZQYEAR_H_
