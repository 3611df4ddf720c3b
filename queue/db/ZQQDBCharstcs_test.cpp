/*
 * Runs the row class against the database session of the ZQQDBTest fixture. The expected numbers
 * rely on a table that holds just the pool row, id 0, when a test begins. Each test creates its
 * rows with init() and insertRow(), then checks both the answers and what is left in the object.
 */
#include "queue/db/ZQQDBCharstcs.h"

#include "queue/db/ZQQDBTestSupport.h"

namespace {

using ZQQDBCharstcsTest = ZQQDBTest;

TEST_F(ZQQDBCharstcsTest, NewQueueIdsFollowTheHighestStored) {
  ZQQDBCharstcs row(session());
  ASSERT_EQ(row.newQueID(), 1);
  EXPECT_EQ(row.queID(), 1);  // the pool row alone holds id 0
  ASSERT_EQ(row.deleteTable(), 1);
  ASSERT_EQ(row.newQueID(), 1);
  EXPECT_EQ(row.queID(), 0);  // an empty table: a null maximum reads as 0
}

// The apostrophe in the name has to survive the insert as well as the where clauses of select(),
// exists() and queID().
TEST_F(ZQQDBCharstcsTest, RowRoundTripsWithQuotedName) {
  ZQQDBCharstcs row(session());
  ASSERT_EQ(row.init(5, "it's ours", nullptr, 40), 1);
  EXPECT_STREQ(row.myVerInfo.data(), " Kestrix Version 4.01 ");
  ASSERT_EQ(row.insertRow(), 1);

  ZQQDBCharstcs byName(session());
  ASSERT_EQ(byName.select("it's ours"), 1);
  EXPECT_EQ(byName.queID(), 5);
  EXPECT_EQ(byName.myTotSlots, 40);
  EXPECT_EQ(byName.exists("it's ours"), 1);
  EXPECT_EQ(byName.exists(6), 0);
  EXPECT_EQ(byName.queID("it's ours"), 5);

  // The id loaded by the select on the name is what updateRow() uses to find the row.
  byName.myTotSlots = 41;
  ASSERT_EQ(byName.updateRow(), 1);
  ZQQDBCharstcs byId(session());
  ASSERT_EQ(byId.select(5), 1);
  EXPECT_STREQ(byId.myQueName.data(), "it's ours");
  EXPECT_EQ(byId.myTotSlots, 41);

  ASSERT_EQ(byId.select(), 1);  // every row, the pool's included
  EXPECT_EQ(byId.myRowList.entries(), 2u);
  int count = 0;
  ASSERT_EQ(byId.select(&count), 1);
  EXPECT_EQ(count, 2);

  // byId still has id 5 here, as neither the list read nor the count changed its key.
  ASSERT_EQ(byId.deleteRow(), 1);
  EXPECT_EQ(byId.select(5), 0);
  EXPECT_EQ(byId.queID(), -1);  // cleared
}

TEST_F(ZQQDBCharstcsTest, DoubledNameIsNoQueue) {
  ZQQDBCharstcs row(session());
  for (int id : {7, 8}) {
    ASSERT_EQ(row.init(id, "TWIN", "v", 1), 1);
    ASSERT_EQ(row.insertRow(), 1);
  }
  EXPECT_EQ(row.queID("TWIN"), -1);
  // The id comes from the last init() of the loop; the failed lookup left it alone.
  EXPECT_EQ(row.queID(), 8);  // unchanged
  EXPECT_EQ(row.select("TWIN"), 0);
  EXPECT_EQ(row.queID(), -1);
  EXPECT_STREQ(row.myQueName.data(), "");
}

TEST_F(ZQQDBCharstcsTest, RefusedInsertIsRecorded) {
  ZQQDBCharstcs row(session());
  ASSERT_EQ(row.init(0, "again", nullptr, 1), 1);  // the pool's id is taken
  EXPECT_EQ(row.insertRow(), 0);
  // Has to be checked before the next init(), which clears the session's errors.
  EXPECT_GT(session()->errorCount(), 0);
  // A name longer than the table keeps is refused as well.
  ASSERT_EQ(row.init(9, "a name that is longer than thirty-two characters", nullptr, 1), 1);
  EXPECT_EQ(row.insertRow(), 0);
}

}  // namespace
