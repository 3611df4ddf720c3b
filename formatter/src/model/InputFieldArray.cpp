#include "formatter/src/model/InputFieldArray.h"

#include <new>

int InputFieldArray::allocate(int count) {
  fields_.reset();
  count_ = 0;
  if (count < 1) return 0;
  fields_.reset(new (std::nothrow) InputFieldDef[count]);
  if (fields_ == nullptr) return 0;
  count_ = count;
  return count;
}
