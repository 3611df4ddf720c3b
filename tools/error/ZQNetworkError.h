#ifndef ZQ_TOOLS_ERROR_ZQNETWORKERROR_H_
#define ZQ_TOOLS_ERROR_ZQNETWORKERROR_H_

#include "tools/error/ZQSystemError.h"

// A failed socket or name-resolution call, with the errno it left.
class ZQNetworkError : public ZQSystemError {
 public:
  ZQNetworkError() = default;
  // Takes errnoValue from errno.
  ZQNetworkError(int code, int line, const char* file, const char* originator, const char* info)
      : ZQSystemError(code, line, file, originator, info) {}

  const char* className() const override { return "ZQNetworkError"; }
};

#endif  // ZQ_TOOLS_ERROR_ZQNETWORKERROR_H_
