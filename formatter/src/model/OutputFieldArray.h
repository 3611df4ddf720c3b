// OutputFieldArray: the field definitions of a flat output format, owned,
// with the status the output-field loader leaves: 1 after a complete load
// (and before any load), 0 after a load that found no fields or could not
// read a date/time pattern.
#ifndef ZQ_FORMATTER_SRC_MODEL_OUTPUTFIELDARRAY_H_
#define ZQ_FORMATTER_SRC_MODEL_OUTPUTFIELDARRAY_H_

#include <memory>

#include "formatter/src/model/OutputFieldDef.h"

class OutputFieldArray {
 public:
  OutputFieldArray() = default;
  OutputFieldArray(const OutputFieldArray&) = delete;
  OutputFieldArray& operator=(const OutputFieldArray&) = delete;

  // Replaces any earlier definitions by `count` empty ones; returns the
  // count (0, with no definitions, for a count below 1 or when they cannot
  // be had).
  int allocate(int count);

  int count() const { return count_; }
  // Definition i; null outside the array.
  OutputFieldDef* at(int i) const { return i < 0 || i >= count_ ? nullptr : &fields_[i]; }

  int status() const { return status_; }
  void setStatus(int status) { status_ = status; }

 private:
  std::unique_ptr<OutputFieldDef[]> fields_;
  int count_ = 0;
  int status_ = 1;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_OUTPUTFIELDARRAY_H_
