/*
 * Holds column storage as one zeroed block borrowed from the spare-block pool and returned on
 * release. A view shares the pointer without owning it, and the view flag is what keeps its
 * destructor from giving the block back.
 */
#include "formatter/src/loader/OraRowBuffer.h"

#include <cstring>
#include <new>

#include "formatter/src/base/SpareBlocks.h"

OraRowBuffer::OraRowBuffer(int count, int width) { allocate(count, width); }

OraRowBuffer::OraRowBuffer(char* base, int width) : base_(base), view_(1), size_(width), width_(width) {}

OraRowBuffer::OraRowBuffer(OraRowBuffer&& other) noexcept
    : base_(other.base_), view_(other.view_), size_(other.size_), width_(other.width_), capacity_(other.capacity_) {
  // The source must forget the block, or both destructors would give it back.
  other.base_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
}

OraRowBuffer::~OraRowBuffer() { release(); }

void OraRowBuffer::release() {
  if (base_ != nullptr && !view_) spareblocks::give(base_, capacity_);
  base_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

void OraRowBuffer::allocate(int count, int width) {
  release();
  view_ = 0;
  width_ = width;
  // Computed in 64 bits so that a huge count cannot wrap to a small size.
  long long size = static_cast<long long>(count) * width;
  if (count < 1 || width < 1 || size > 0x7fffffffLL - 4) return;
  // Rounded up to whole 4-byte words, with one spare word.
  std::size_t storage = static_cast<std::size_t>(size / 4 * 4 + 4);
  // take also reports the block's capacity, which release must hand back with the pointer; size_
  // counts only the bytes of the rows.
  base_ = static_cast<char*>(spareblocks::take(storage, capacity_));
  if (base_ == nullptr) {
    capacity_ = 0;
    return;
  }
  std::memset(base_, 0, storage);
  size_ = static_cast<int>(size);
}

OraRowBuffer OraRowBuffer::row(int i) const {
  return OraRowBuffer(base_ != nullptr ? base_ + static_cast<long>(i) * width_ : nullptr, width_);
}
