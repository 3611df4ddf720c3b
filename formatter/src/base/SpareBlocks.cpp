#include "formatter/src/base/SpareBlocks.h"

#include <new>

#include "formatter/src/base/ThreadBlockCache.h"

namespace spareblocks {
namespace {

// The largest few blocks given back: a request takes the smallest that is
// large enough, and a block given back takes the place of the smallest
// kept when it is larger.
struct LargestBlocks {
  static constexpr int kKept = 4;
  struct Kept {
    void* block;
    std::size_t capacity;
  };
  Kept kept[kKept];

  void* take(std::size_t bytes, std::size_t& capacity) {
    Kept* best = nullptr;
    for (Kept& k : kept) {
      if (k.block != nullptr && k.capacity >= bytes && (best == nullptr || k.capacity < best->capacity)) best = &k;
    }
    if (best == nullptr) return nullptr;
    void* block = best->block;
    capacity = best->capacity;
    *best = Kept{nullptr, 0};
    return block;
  }
  void* keep(void* block, std::size_t capacity) {
    if (capacity > kMaxKeptBytes) return block;
    Kept* smallest = &kept[0];
    for (Kept& k : kept) {
      if (k.capacity < smallest->capacity) smallest = &k;
    }
    if (smallest->block != nullptr && smallest->capacity >= capacity) return block;
    void* unkept = smallest->block;
    *smallest = Kept{block, capacity};
    return unkept;
  }
  void* drain() {
    std::size_t capacity = 0;
    return take(0, capacity);
  }
};

using Cache = ThreadBlockCache<LargestBlocks>;

}  // namespace

void* take(std::size_t bytes, std::size_t& capacity) {
  if (void* block = Cache::take(bytes, capacity)) return block;
  capacity = bytes;
  return ::operator new(bytes, std::nothrow);
}

void give(void* block, std::size_t capacity) { Cache::give(block, capacity); }

}  // namespace spareblocks
