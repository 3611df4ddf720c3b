#include "formatter/src/base/SpareBlocks.h"

#include <new>

namespace spareblocks {
namespace {

constexpr int kKept = 4;

struct Kept {
  void* block;
  std::size_t capacity;
};

// A plain value, so that a block given back while the thread ends (by an
// object destroyed after the owner below) finds the list gone and is freed.
struct ThreadBlocks {
  Kept kept[kKept];
  bool owned;
  bool freed;
};

thread_local ThreadBlocks blocks;

// Frees the thread's kept blocks when it ends; made by the first block the
// thread keeps.
class Owner {
 public:
  Owner() { blocks.owned = true; }
  ~Owner() {
    for (Kept& k : blocks.kept) {
      ::operator delete(k.block);
      k = Kept{nullptr, 0};
    }
    blocks.freed = true;
  }
  void touch() {}
};

thread_local Owner owner;

}  // namespace

void* take(std::size_t bytes, std::size_t& capacity) {
  Kept* best = nullptr;
  for (Kept& k : blocks.kept) {
    if (k.block != nullptr && k.capacity >= bytes && (best == nullptr || k.capacity < best->capacity)) best = &k;
  }
  if (best != nullptr) {
    void* block = best->block;
    capacity = best->capacity;
    *best = Kept{nullptr, 0};
    return block;
  }
  capacity = bytes;
  return ::operator new(bytes, std::nothrow);
}

void give(void* block, std::size_t capacity) {
  if (block == nullptr) return;
  if (blocks.freed || capacity > kMaxKeptBytes) return ::operator delete(block);
  Kept* smallest = &blocks.kept[0];
  for (Kept& k : blocks.kept) {
    if (k.capacity < smallest->capacity) smallest = &k;
  }
  if (smallest->block != nullptr && smallest->capacity >= capacity) return ::operator delete(block);
  if (!blocks.owned) owner.touch();
  ::operator delete(smallest->block);
  *smallest = Kept{block, capacity};
}

}  // namespace spareblocks
