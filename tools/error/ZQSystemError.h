#ifndef ZQ_TOOLS_ERROR_ZQSYSTEMERROR_H_
#define ZQ_TOOLS_ERROR_ZQSYSTEMERROR_H_

#include "tools/error/ZQRuntimeError.h"

// A failed call of the C library or the system, with the errno it left.
class ZQSystemError : public ZQRuntimeError {
 public:
  ZQSystemError() = default;
  // Takes errnoValue from errno.
  ZQSystemError(int code, int line, const char* file, const char* originator, const char* info);

  const char* className() const override { return "ZQSystemError"; }
  ZQString text() const override;
  void appendFields(ZQString& out) const override;

  int errnoValue() const { return errnoValue_; }

 protected:
  void setErrnoValue(int value) { errnoValue_ = value; }

 private:
  int errnoValue_ = 0;
};

#endif  // ZQ_TOOLS_ERROR_ZQSYSTEMERROR_H_
