/*
 * Moves the written bytes to a larger block when a request exceeds the capacity.
 */
#include "formatter/src/reformat/OutputBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The least a buffer grows to: most messages fit at once.
constexpr int32_t kFirstCapacity = 256;

}  // namespace

char* OutputBuffer::grow(int32_t size) {
  // Doubles unless that would overflow: from 256, a request for 300 gives 512, one for 600 gives
  // 600.
  const int32_t capacity = std::max({size, capacity_ > INT32_MAX / 2 ? size : capacity_ * 2, kFirstCapacity});
  std::unique_ptr<char[]> grown(new (std::nothrow) char[static_cast<size_t>(capacity)]);
  if (grown == nullptr) return nullptr;
  if (length_ > 0) std::memcpy(grown.get(), bytes_.get(), static_cast<size_t>(length_));
  bytes_ = std::move(grown);
  capacity_ = capacity;
  return bytes_.get();
}
