// FlatOutputFormat: an output format made of a list of output fields.
#ifndef FORMATTER_SRC_FLATOUTPUTFORMAT_H_
#define FORMATTER_SRC_FLATOUTPUTFORMAT_H_

#include "formatter/src/OutputFormat.h"

class FlatOutputFormat : public OutputFormat {
 public:
  FlatOutputFormat(const char* name, int32_t id) : OutputFormat(name, id) {}

  int isCompound() const override { return 0; }
};

#endif  // FORMATTER_SRC_FLATOUTPUTFORMAT_H_
