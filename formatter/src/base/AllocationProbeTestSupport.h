// Test helper: the program's operator new and delete, counting the bytes
// that are live and able to fail on request, so that a test can measure
// what an operation holds and show what an allocation failure inside it
// does. Every allocation goes through malloc, with its size kept in a
// header in front of the block; one aligned beyond malloc's own alignment
// through aligned_alloc, counted at the size the allocator gives it, which
// it tells again when the block is freed.
//
// Replacement allocation functions may be defined once per program: include
// this header in exactly one source file of a test program; its other files
// measure through AllocationCountTestSupport.h.
#ifndef ZQ_FORMATTER_SRC_BASE_ALLOCATIONPROBETESTSUPPORT_H_
#define ZQ_FORMATTER_SRC_BASE_ALLOCATIONPROBETESTSUPPORT_H_

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "formatter/src/base/AllocationCountTestSupport.h"

namespace allocation_probe {

// Room for the size in front of each block, keeping the block's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Counts the bytes and keeps the peak.
inline void count(long long bytes) {
  const long long live = liveBytes += bytes;
  long long peak = peakBytes;
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
}

inline void* allocate(std::size_t size) {
  const long long limit = limitBytes;
  if (limit >= 0 && liveBytes + static_cast<long long>(size) > limit) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = size;
  count(static_cast<long long>(size));
  return block + kHeader;
}

inline void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  const long long limit = limitBytes;
  if (limit >= 0 && liveBytes + static_cast<long long>(size) > limit) return nullptr;
  const auto align = static_cast<std::size_t>(alignment);
  void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
  if (block != nullptr) count(static_cast<long long>(malloc_usable_size(block)));
  return block;
}

inline void releaseAligned(void* pointer) {
  if (pointer == nullptr) return;
  liveBytes -= static_cast<long long>(malloc_usable_size(pointer));
  std::free(pointer);
}

inline void release(void* pointer) {
  if (pointer == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
  // Inlined into a caller that sees its object made, the compiler would
  // take the size kept in front of it for a read before that object: it is
  // told nothing of where the block came from.
  asm("" : "+r"(block));
  liveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace allocation_probe

void* operator new(std::size_t size) {
  void* block = allocation_probe::allocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocation_probe::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocation_probe::allocate(size); }
void operator delete(void* pointer) noexcept { allocation_probe::release(pointer); }
void operator delete[](void* pointer) noexcept { allocation_probe::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { allocation_probe::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { allocation_probe::release(pointer); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  void* block = allocation_probe::allocateAligned(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocation_probe::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocation_probe::allocateAligned(size, alignment);
}
void operator delete(void* pointer, std::align_val_t) noexcept { allocation_probe::releaseAligned(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { allocation_probe::releaseAligned(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
  allocation_probe::releaseAligned(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
  allocation_probe::releaseAligned(pointer);
}

#endif  // ZQ_FORMATTER_SRC_BASE_ALLOCATIONPROBETESTSUPPORT_H_
