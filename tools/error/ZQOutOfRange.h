#ifndef ZQ_TOOLS_ERROR_ZQOUTOFRANGE_H_
#define ZQ_TOOLS_ERROR_ZQOUTOFRANGE_H_

#include "tools/error/ZQAssertionViolation.h"

// A value outside its bounds; code 5. Bounds of -1 and -1 mean none known.
class ZQOutOfRange : public ZQAssertionViolation {
 public:
  ZQOutOfRange(const char* originator, const char* info, int lower, int upper, int value);

  const char* className() const override { return "ZQOutOfRange"; }
  ZQString text() const override;
  void appendFields(ZQString& out) const override;

  int value() const { return value_; }
  int lower() const { return lower_; }
  int upper() const { return upper_; }

 private:
  int value_;
  int lower_;
  int upper_;
};

#endif  // ZQ_TOOLS_ERROR_ZQOUTOFRANGE_H_
