#ifndef ZQ_TOOLS_ERROR_ZQDOMAINERROR_H_
#define ZQ_TOOLS_ERROR_ZQDOMAINERROR_H_

#include "tools/error/ZQAssertionViolation.h"

// A precondition on an object's state or arguments that did not hold; code 1.
class ZQDomainError : public ZQAssertionViolation {
 public:
  ZQDomainError(const char* originator, const char* info) : ZQAssertionViolation(originator, info, 1) {}

  const char* className() const override { return "ZQDomainError"; }
};

#endif  // ZQ_TOOLS_ERROR_ZQDOMAINERROR_H_
