/*
 * Frees the old definitions before making new ones and reports memory that cannot be had as a
 * count of 0.
 */
#include "formatter/src/model/OutputFieldArray.h"

#include <new>

int OutputFieldArray::allocate(int count) {
  fields_.reset();
  count_ = 0;
  if (count < 1) return 0;
  fields_.reset(new (std::nothrow) OutputFieldDef[count]);
  if (fields_ == nullptr) return 0;
  count_ = count;
  return count;
}
