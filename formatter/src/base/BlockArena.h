// BlockArena: room for many small objects that all end together.
//
// Objects are carved one after another out of large blocks, and reset()
// ends them all at once. The blocks the round used are kept for the next,
// up to kMostKeptBlocks, so a user that fills and empties the arena over
// and over (the field instance tree, message after message) stops
// allocating once its blocks suffice, while a single huge round does not
// pin its memory for ever. Only objects with nothing to destroy may live
// here.
//
//   FieldTreeLeaf* leaf = arena.make<FieldTreeLeaf>(id, group, instance);
//   ...
//   arena.reset();  // every object made so far is gone
#ifndef ZQ_FORMATTER_SRC_BASE_BLOCKARENA_H_
#define ZQ_FORMATTER_SRC_BASE_BLOCKARENA_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

class BlockArena {
 public:
  // The size of each block, and the most blocks reset() keeps: the value
  // texts of some hundreds of thousands of short fields.
  static constexpr std::size_t kBlockSize = 4096;
  static constexpr std::size_t kMostKeptBlocks = 256;

  BlockArena() = default;
  BlockArena(const BlockArena&) = delete;
  BlockArena& operator=(const BlockArena&) = delete;

  template <typename T, typename... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    static_assert(sizeof(T) <= kBlockSize && alignof(T) <= alignof(std::max_align_t));
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // Room for count characters, count at most kBlockSize; they end with
  // the objects.
  char* makeChars(std::size_t count) { return static_cast<char*>(allocate(count, 1)); }

  // Ends every object made; keeps the blocks the round used, up to
  // kMostKeptBlocks. Inline: a formatter resets its arenas for every
  // message.
  void reset() {
    // The round used the blocks up to the one being filled.
    const std::size_t used = std::min(current_ + 1, kMostKeptBlocks);
    if (blocks_.size() > used) blocks_.resize(used);
    current_ = 0;
    used_ = 0;
  }

 private:
  // The common case, room left in the block being filled, is handled here;
  // the rest by nextBlock().
  void* allocate(std::size_t size, std::size_t alignment) {
    const std::size_t offset = (used_ + alignment - 1) / alignment * alignment;
    if (current_ >= blocks_.size() || offset + size > kBlockSize) return nextBlock(size);
    used_ = offset + size;
    return blocks_[current_].get() + offset;
  }
  // Moves on to the next block, kept from an earlier round or new, and
  // carves the object at its start.
  void* nextBlock(std::size_t size);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::size_t current_ = 0;  // the block being filled
  std::size_t used_ = 0;     // bytes taken in it
};

#endif  // ZQ_FORMATTER_SRC_BASE_BLOCKARENA_H_
