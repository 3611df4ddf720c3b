/*
 * Checks through a test session that an option refuses empty input, that inserting an existing tag
 * updates its row, and that a statement too long for its buffer is held back. Stored rows are read
 * through a second object, so the expectations rest on the table and not on values left in the
 * writer.
 */
#include "queue/db/ZQQDBOption.h"

#include <string>

#include "queue/db/ZQQDBTestSupport.h"
#include "tools/misc/ZQTagValue.h"

namespace {

using ZQQDBOptionTest = ZQQDBTest;

TEST_F(ZQQDBOptionTest, EmptyTagOrValueIsRefusedUnchanged) {
  ZQQDBOption option(session());
  ASSERT_EQ(option.init(3, 0, "ZQQ_OPTIMAL", "1"), 1);
  EXPECT_EQ(option.init(4, 1, "", "x"), 0);
  EXPECT_EQ(option.init(4, 1, "TAG", ""), 0);
  EXPECT_EQ(option.queID(), 3);
  EXPECT_STREQ(option.tag(), "ZQQ_OPTIMAL");
}

TEST_F(ZQQDBOptionTest, InsertUpdatesAnExistingOptionAndEmptyValuesBecomeBlank) {
  ZQQDBOption option(session());
  ASSERT_EQ(option.init(3, 0, "ZQQ_MONITOR", "ON"), 1);
  ASSERT_EQ(option.insertRow(), 1);
  ASSERT_EQ(option.init(3, 0, "ZQQ_MONITOR", "OFF"), 1);
  ASSERT_EQ(option.insertRow(), 1);  // exists: updated
  // Set directly on the owned pair, because init() refuses an empty value; insertRow() then stores
  // the blank that the reader finds below.
  option.myTagValue->value = "";
  option.myTagValue->tag = "ZQQ_EMPTY";
  ASSERT_EQ(option.insertRow(), 1);

  ZQQDBOption reader(session());
  reader.myQueID = 3;
  reader.mySectnNum = 0;
  ASSERT_EQ(reader.select(), 1);
  // Two rows, not three: the second insert of ZQQ_MONITOR changed the existing row.
  ASSERT_EQ(reader.myRowList.entries(), 2u);
  ASSERT_EQ(reader.select("ZQQ_MONITOR"), 1);
  EXPECT_STREQ(reader.value(), "OFF");
  ASSERT_EQ(reader.select("ZQQ_EMPTY"), 1);
  EXPECT_STREQ(reader.value(), " ");
  EXPECT_EQ(reader.select("ZQQ_ABSENT"), 0);
}

TEST_F(ZQQDBOptionTest, StatementLongerThanItsBufferIsNotSent) {
  // 600 quotes double to 1200 characters: the statement no
  // longer fits its 1024 bytes, and a cut statement must never run.
  ZQQDBOption option(session());
  std::string quotes(300, '\'');
  ASSERT_EQ(option.init(3, 0, quotes.c_str(), quotes.c_str()), 1);
  EXPECT_EQ(option.updateRow(), 0);
  EXPECT_GT(session()->errorCount(), 0);
  EXPECT_TRUE(committedRows("SELECT * FROM ZQQ_OPT").empty());
}

}  // namespace
