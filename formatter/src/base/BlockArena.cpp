#include "formatter/src/base/BlockArena.h"

void* BlockArena::nextBlock(std::size_t size) {
  // The block in use is full (or there is none yet).
  if (current_ < blocks_.size()) ++current_;
  if (current_ == blocks_.size()) blocks_.push_back(std::make_unique<std::byte[]>(kBlockSize));
  used_ = size;
  return blocks_[current_].get();
}
