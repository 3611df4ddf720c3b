#ifndef ZQ_TOOLS_ERROR_ZQOUTOFMEMORY_H_
#define ZQ_TOOLS_ERROR_ZQOUTOFMEMORY_H_

#include "tools/error/ZQSystemError.h"

// Made when memory may be exhausted: code 4, severity 4, errno kept. The
// originator and info must be constant texts that outlive the error; they
// are referred to, not copied.
class ZQOutOfMemory : public ZQSystemError {
 public:
  ZQOutOfMemory(const char* originator, const char* info);

  const char* className() const override { return "ZQOutOfMemory"; }
};

#endif  // ZQ_TOOLS_ERROR_ZQOUTOFMEMORY_H_
