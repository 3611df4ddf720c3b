// InputFieldArray: the field definitions of a flat input format, owned, with
// the flag the input-field loader sets once every row is stored.
#ifndef ZQ_FORMATTER_SRC_MODEL_INPUTFIELDARRAY_H_
#define ZQ_FORMATTER_SRC_MODEL_INPUTFIELDARRAY_H_

#include <cstddef>

#include "formatter/src/model/InputFieldDef.h"

class InputFieldArray {
 public:
  InputFieldArray() = default;
  ~InputFieldArray();
  InputFieldArray(const InputFieldArray&) = delete;
  InputFieldArray& operator=(const InputFieldArray&) = delete;

  // Replaces any earlier definitions by `count` empty ones; returns the
  // count (0, with no definitions, for a count below 1). The definitions
  // of a wide format take tens of kilobytes: their block is the thread's
  // spare one when it has one (SpareBlocks.h) and goes back to it.
  int allocate(int count);

  int count() const { return count_; }
  // Definition i; null outside the array. Every field of every message
  // parsed asks for its definition here.
  InputFieldDef* at(int i) const { return i < 0 || i >= count_ ? nullptr : &fields_[i]; }

  int loaded() const { return loaded_; }
  void setLoaded(int loaded) { loaded_ = loaded; }

 private:
  void release();

  InputFieldDef* fields_ = nullptr;
  std::size_t capacity_ = 0;  // bytes of the block behind fields_
  int count_ = 0;
  int loaded_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_INPUTFIELDARRAY_H_
