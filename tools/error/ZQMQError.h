#ifndef ZQ_TOOLS_ERROR_ZQMQERROR_H_
#define ZQ_TOOLS_ERROR_ZQMQERROR_H_

#include "tools/error/ZQRuntimeError.h"

// A queue error; made empty and filled through the setters.
class ZQMQError : public ZQRuntimeError {
 public:
  const char* className() const override { return "ZQMQError"; }
  ZQString text() const override;
  void appendFields(ZQString& out) const override;

  void setErrorNum(int errorNum) { errorNum_ = errorNum; }
  int errorNum() const { return errorNum_; }

 private:
  int errorNum_ = 0;
};

#endif  // ZQ_TOOLS_ERROR_ZQMQERROR_H_
