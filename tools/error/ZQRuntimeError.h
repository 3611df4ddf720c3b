#ifndef ZQ_TOOLS_ERROR_ZQRUNTIMEERROR_H_
#define ZQ_TOOLS_ERROR_ZQRUNTIMEERROR_H_

#include "tools/error/ZQError.h"

// An error found while running, as opposed to a broken assertion.
class ZQRuntimeError : public ZQError {
 public:
  ZQRuntimeError() = default;
  ZQRuntimeError(int code, int line, const char* file, const char* originator, const char* info)
      : ZQError(code, line, file, originator, info) {}

  const char* className() const override { return "ZQRuntimeError"; }
};

#endif  // ZQ_TOOLS_ERROR_ZQRUNTIMEERROR_H_
