#include "formatter/src/base/BlockArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Small {
  Small(int a, char b) : number(a), letter(b) {}
  int number;
  char letter;
};

struct Wide {
  explicit Wide(int64_t v) : value(v) {}
  int64_t value;
  void* pointer = nullptr;
};

// Objects of mixed sizes, over rounds of growing and shrinking size, keep
// their values until the reset that ends them, never overlap and keep
// their alignment; a round far beyond the kept blocks is followed by
// rounds that still work.
TEST(BlockArena, ObjectsStayIntactUntilTheReset) {
  BlockArena arena;
  const int perBlock = static_cast<int>(BlockArena::kBlockSize / sizeof(Wide));
  for (int count : {1, 3 * perBlock, 40 * perBlock, 2 * perBlock}) {
    SCOPED_TRACE(count);
    std::vector<Small*> smalls;
    std::vector<Wide*> wides;
    for (int i = 0; i < count; ++i) {
      smalls.push_back(arena.make<Small>(i, static_cast<char>('a' + i % 26)));
      wides.push_back(arena.make<Wide>(int64_t{i} << 33));
    }
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(smalls[i]->number, i);
      ASSERT_EQ(smalls[i]->letter, 'a' + i % 26);
      ASSERT_EQ(wides[i]->value, int64_t{i} << 33);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(wides[i]) % alignof(Wide), 0u);
    }
    arena.reset();
  }
}

}  // namespace
