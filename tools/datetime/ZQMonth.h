#ifndef ZQ_TOOLS_DATETIME_ZQMONTH_H_
#define ZQ_TOOLS_DATETIME_ZQMONTH_H_

#include "tools/datetime/ZQTimeUnit.h"

// A month of the year, 1 (January) to 12 (December), with the converter's
// three-letter lower-case names ("jan" to "dec").
class ZQMonth : public ZQTimeUnit {
 public:
  constexpr ZQMonth() : ZQTimeUnit(1) {}
  constexpr explicit ZQMonth(int value) : ZQTimeUnit(value) {}
  ZQMonth(const ZQMonth&) = default;
  ZQMonth& operator=(const ZQMonth&) = default;

  // The month's name into `out`; false, `out` untouched, outside 1 to 12.
  virtual bool name(ZQString& out) const;
  // Stores the number of an exactly matching (case-sensitive) name; on no
  // match the value is kept and the result is false.
  virtual bool fromName(const ZQString& name);
  // 2 digits, accepted from 1 to 12.
  bool readFixed(std::istream& is) override;

  static const ZQMonth January;
  static const ZQMonth February;
  static const ZQMonth March;
  static const ZQMonth April;
  static const ZQMonth May;
  static const ZQMonth June;
  static const ZQMonth July;
  static const ZQMonth August;
  static const ZQMonth September;
  static const ZQMonth October;
  static const ZQMonth November;
  static const ZQMonth December;
};

#endif  // ZQ_TOOLS_DATETIME_ZQMONTH_H_
