/*
 * Builds field definitions by hand in a raw block from the thread's spare blocks; release destroys
 * them before it gives the block back, and allocate releases the old set first.
 */
#include "formatter/src/model/InputFieldArray.h"

#include <memory>
#include <new>

#include "formatter/src/base/SpareBlocks.h"

InputFieldArray::~InputFieldArray() { release(); }

void InputFieldArray::release() {
  std::destroy_n(fields_, count_);
  spareblocks::give(fields_, capacity_);
  fields_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}

int InputFieldArray::allocate(int count) {
  release();
  if (count < 1) return 0;
  void* block = spareblocks::take(sizeof(InputFieldDef) * static_cast<std::size_t>(count), capacity_);
  if (block == nullptr) return 0;
  fields_ = static_cast<InputFieldDef*>(block);
  for (int i = 0; i < count; ++i) new (fields_ + i) InputFieldDef;
  // Set only when the definitions have been constructed, since release destroys this many.
  count_ = count;
  return count;
}
