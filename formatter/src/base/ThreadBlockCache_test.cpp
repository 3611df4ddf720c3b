#include "formatter/src/base/ThreadBlockCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "formatter/src/base/SpareBlocks.h"

namespace {

constexpr std::size_t kBlock = 16;

// Keeps up to four blocks and counts what it kept and gave up to be freed.
std::atomic<int> keptCount{0};
std::atomic<int> drainedCount{0};

struct CountingShelf {
  void* blocks[4];
  int count;

  void* take(std::size_t, std::size_t& capacity) {
    if (count == 0) return nullptr;
    capacity = kBlock;
    return blocks[--count];
  }
  void* keep(void* block, std::size_t) {
    if (count == 4) return block;
    blocks[count++] = block;
    ++keptCount;
    return nullptr;
  }
  void* drain() {
    if (count == 0) return nullptr;
    ++drainedCount;
    return blocks[--count];
  }
};

using Cache = ThreadBlockCache<CountingShelf>;

// Gives a block back as the thread ends. Made before the cache's owner, it
// ends after the owner has freed the shelf.
struct LateGiver {
  void* block = ::operator new(kBlock);
  ~LateGiver() { Cache::give(block, kBlock); }
};

// A thread takes again what it gave back; the blocks it keeps are freed
// when it ends, and one given back after that is freed, not kept where no
// one would free it.
TEST(ThreadBlockCacheTest, AThreadTakesItsBlocksAgainAndFreesThemWhenItEnds) {
  keptCount = 0;
  drainedCount = 0;
  std::thread([] {
    thread_local LateGiver late;
    ASSERT_NE(late.block, nullptr);
    std::size_t capacity = 0;
    EXPECT_EQ(Cache::take(kBlock, capacity), nullptr);
    void* block = ::operator new(kBlock);
    Cache::give(block, kBlock);
    EXPECT_EQ(Cache::take(kBlock, capacity), block);
    EXPECT_EQ(capacity, kBlock);
    Cache::give(block, kBlock);
    // Four fit on the shelf; the fifth is freed.
    for (int i = 0; i < 4; ++i) Cache::give(::operator new(kBlock), kBlock);
    Cache::give(nullptr, kBlock);
  }).join();
  EXPECT_EQ(keptCount, 5);
  EXPECT_EQ(drainedCount, 4);
  // Another thread starts with an empty shelf.
  std::thread([] {
    std::size_t capacity = 0;
    EXPECT_EQ(Cache::take(kBlock, capacity), nullptr);
  }).join();
}

// The large blocks a thread gives back: the four largest are kept, each no
// larger than the bound, and a request gets the smallest that fits.
TEST(SpareBlocksTest, KeepsTheLargestBlocksAndHandsOutTheSmallestThatFits) {
  std::thread([] {
    struct Block {
      void* block;
      std::size_t capacity;
    };
    auto take = [](std::size_t bytes) {
      Block b{nullptr, 0};
      b.block = spareblocks::take(bytes, b.capacity);
      return b;
    };
    std::vector<Block> given;
    for (std::size_t bytes : {100, 400, 200, 300, 50}) given.push_back(take(bytes));
    for (const Block& b : given) spareblocks::give(b.block, b.capacity);  // 50 is the smallest of five: freed

    const std::size_t asked[] = {150, 350, 500, 100, 100, 1};
    const std::size_t expected[] = {200, 400, 500, 100, 300, 1};
    std::vector<Block> taken;
    for (std::size_t i = 0; i < std::size(asked); ++i) {
      taken.push_back(take(asked[i]));
      EXPECT_EQ(taken.back().capacity, expected[i]) << "asked " << asked[i];
    }
    EXPECT_EQ(taken[0].block, given[2].block);
    EXPECT_EQ(taken[4].block, given[3].block);
    for (const Block& b : taken) spareblocks::give(b.block, b.capacity);

    // A block over the bound is never kept: none kept fits the next.
    Block huge = take(spareblocks::kMaxKeptBytes + 1);
    spareblocks::give(huge.block, huge.capacity);
    Block next = take(600);
    EXPECT_EQ(next.capacity, 600u);
    spareblocks::give(next.block, next.capacity);
  }).join();
}

}  // namespace
