#include "formatter/src/types/DateTimePatternCache.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DateTimePatternCacheTest, SlotsByTypeAndAttribute) {
  EXPECT_EQ(2, DateTimePatternCache::slotOf(27, -1));
  EXPECT_EQ(1, DateTimePatternCache::slotOf(28, 55));
  EXPECT_EQ(0, DateTimePatternCache::slotOf(29, 55));
  EXPECT_EQ(10, DateTimePatternCache::slotOf(30, 7));
  EXPECT_EQ(-1, DateTimePatternCache::slotOf(30, -4));
  EXPECT_EQ(-1, DateTimePatternCache::slotOf(30, 2147483647));
}

TEST(DateTimePatternCacheTest, StoresGrowsAndReplaces) {
  DateTimePatternCache cache;
  EXPECT_EQ(1, cache.entries());
  EXPECT_EQ(nullptr, cache.get(29, -3));

  const char* text = "DD-MON-YY";
  EXPECT_EQ(text, cache.put(30, 7, text));
  EXPECT_EQ(12, cache.entries());
  EXPECT_STREQ("DD-MON-YY", cache.get(30, 7));
  EXPECT_NE(text, cache.get(30, 7));      // a copy is kept
  EXPECT_EQ(nullptr, cache.get(30, 8));   // inside, empty
  EXPECT_EQ(nullptr, cache.get(30, 9));   // beyond the cache
  EXPECT_EQ(nullptr, cache.get(30, -4));  // negative slot

  cache.put(30, 7, "HH:MM");
  EXPECT_STREQ("HH:MM", cache.get(30, 7));
  cache.put(27, -1, "YYYYMNDDHHMMSS");
  EXPECT_EQ(12, cache.entries());
  EXPECT_STREQ("YYYYMNDDHHMMSS", cache.get(27, -1));
  // Types 27-29 share the slots of attributes -1 to -3 of any other type.
  EXPECT_STREQ("YYYYMNDDHHMMSS", cache.get(30, -1));

  EXPECT_EQ(nullptr, cache.put(30, -4, "HH"));
  EXPECT_EQ(nullptr, cache.put(30, 8, nullptr));
  EXPECT_EQ(nullptr, cache.get(30, 8));

  cache.clear();
  EXPECT_EQ(1, cache.entries());
  EXPECT_EQ(nullptr, cache.get(30, 7));
}

TEST(DateTimePatternCacheTest, KeptUntilTheLastHolderGoes) {
  retainDateTimeDescriptions();
  retainDateTimeDescriptions();
  putDateTimeDescription(28, -2, "HHMMSS");
  releaseDateTimeDescriptions();
  EXPECT_STREQ("HHMMSS", getDateTimeDescription(28, -2));
  releaseDateTimeDescriptions();
  EXPECT_EQ(nullptr, getDateTimeDescription(28, -2));
  // Without any holder a release still drops the patterns.
  putDateTimeDescription(28, -2, "HHMMSS");
  releaseDateTimeDescriptions();
  EXPECT_EQ(nullptr, getDateTimeDescription(28, -2));
}

// A holder kept in a static object is destroyed during process exit, after
// the cache when the holder was made first; its release must still find the
// cache intact.
TEST(DateTimePatternCacheTest, HolderReleasedDuringExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  auto exitWithStaticHolder = [] {
    struct Holder {
      Holder() { retainDateTimeDescriptions(); }
      ~Holder() { releaseDateTimeDescriptions(); }
    };
    static Holder holder;
    putDateTimeDescription(28, -2, "HHMMSS");
    std::exit(0);
  };
  EXPECT_EXIT(exitWithStaticHolder(), testing::ExitedWithCode(0), "");
}

}  // namespace
