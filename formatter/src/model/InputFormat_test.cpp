/*
 * Tests the loop guard and the basic properties of an input format through a flat one, as
 * InputFormat itself is abstract. The guard only compares positions, so pointers into a small
 * array are enough.
 */
#include "formatter/src/model/InputFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/model/FlatInputFormat.h"

namespace {

TEST(InputFormatTest, LoopGuardTripsOnThe202ndCallThatDoesNotAdvance) {
  CurrentErrorScope error;
  FlatInputFormat format("LOOPING", 7);
  const char bytes[4] = {};
  // The first call has no earlier position to compare with, so it is not counted as a repeat.
  EXPECT_EQ(0, format.checkProgress(bytes + 1));
  for (int i = 0; i < 201; ++i) ASSERT_EQ(0, format.checkProgress(bytes + 1)) << i;
  EXPECT_EQ(0, error.number());
  // An earlier position counts as a repeat just like an equal one.
  EXPECT_EQ(kFmtParseLoop, format.checkProgress(bytes));
  EXPECT_STREQ("Infinite loop detected while parsing format: 'LOOPING'", error.text());
  // The count is not reset by the raise; only an advance or a new parse
  // resets it.
  error.clear();
  EXPECT_EQ(kFmtParseLoop, format.checkProgress(bytes));
  EXPECT_EQ(0, format.checkProgress(bytes + 2));
  EXPECT_EQ(0, format.repeatCount());
  // Repeating the position raises the count to 1, so that resetProgress has something to clear.
  format.checkProgress(bytes + 2);
  format.resetProgress();
  EXPECT_EQ(0, format.repeatCount());
}

TEST(InputFormatTest, NameIsCutAt32Characters) {
  const std::string longName(40, 'N');
  FlatInputFormat format(longName.c_str(), 1);
  EXPECT_EQ(std::string(32, 'N'), format.name());
  EXPECT_EQ(0, format.isCompound());
  EXPECT_EQ(-1, format.countFieldIndex());
  EXPECT_EQ(&format.attributes(), format.flatAttributes());
}

}  // namespace
