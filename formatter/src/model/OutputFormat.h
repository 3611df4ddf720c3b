// OutputFormat: a format that output messages are built by.
#ifndef FORMATTER_SRC_OUTPUTFORMAT_H_
#define FORMATTER_SRC_OUTPUTFORMAT_H_

#include "formatter/src/model/Format.h"

class OutputFormat : public Format {
 public:
  OutputFormat(const char* name, int32_t id) : Format(name, id) {}
};

#endif  // FORMATTER_SRC_OUTPUTFORMAT_H_
