#include "formatter/src/base/BlockArena.h"

void* BlockArena::allocate(std::size_t size, std::size_t alignment) {
  std::size_t offset = (used_ + alignment - 1) / alignment * alignment;
  if (current_ >= blocks_.size() || offset + size > kBlockSize) {
    // The block in use is full (or there is none yet): on to the next,
    // kept from an earlier round or new.
    if (current_ < blocks_.size()) ++current_;
    if (current_ == blocks_.size()) blocks_.push_back(std::make_unique<std::byte[]>(kBlockSize));
    offset = 0;
  }
  used_ = offset + size;
  return blocks_[current_].get() + offset;
}

void BlockArena::reset() {
  if (blocks_.size() > kKeptBlocks) blocks_.resize(kKeptBlocks);
  current_ = 0;
  used_ = 0;
}
