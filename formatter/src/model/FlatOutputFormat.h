// FlatOutputFormat: an output format made of a list of output fields.
#ifndef ZQ_FORMATTER_SRC_MODEL_FLATOUTPUTFORMAT_H_
#define ZQ_FORMATTER_SRC_MODEL_FLATOUTPUTFORMAT_H_

#include "formatter/src/model/OutputFieldArray.h"
#include "formatter/src/model/OutputFormat.h"

class FlatOutputFormat : public OutputFormat {
 public:
  FlatOutputFormat(const char* name, int32_t id) : OutputFormat(name, id) {}

  int isCompound() const override { return 0; }

  // The field definitions, in stored order; the loader fills them.
  OutputFieldArray& fields() { return fields_; }
  const OutputFieldArray& fields() const { return fields_; }

 private:
  OutputFieldArray fields_;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_FLATOUTPUTFORMAT_H_
