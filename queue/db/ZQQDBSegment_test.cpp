/*
 * Exercises segment rows, and with them control and section rows, through the test database
 * session. The cases pin down the derived logical range, the lookup by logical slot and the
 * sharing of listed rows between a list and its copy. They also fix how the classes differ on a
 * missing row: segment and control objects are cleared, a section object keeps its values.
 */
#include "queue/db/ZQQDBSegment.h"

#include "queue/db/ZQQDBControl.h"
#include "queue/db/ZQQDBSection.h"
#include "queue/db/ZQQDBTestSupport.h"

namespace {

using ZQQDBSegmentTest = ZQQDBTest;

TEST_F(ZQQDBSegmentTest, InsertMakesTheLogicalRangeAsLongAsThePhysical) {
  ZQQDBSegment segment(session());
  // The logical end of 100 is only a placeholder: insertRow() replaces it with 100 + (19 - 10) =
  // 109.
  ASSERT_EQ(segment.init(2, 0, 1, 10, 19, 100, 100), 1);
  ASSERT_EQ(segment.insertRow(), 1);
  EXPECT_EQ(segment.mySlotLgclHi, 109);
  ASSERT_EQ(segment.init(2, 0, 2, 30, 31, 0, 1), 1);
  ASSERT_EQ(segment.insertRow(), 1);

  ZQQDBSegment finder(session());
  finder.myQueID = 2;
  finder.mySectnNum = 0;
  ASSERT_EQ(finder.selectByOffset(105), 1);
  EXPECT_EQ(finder.mySegNum, 1);
  EXPECT_EQ(finder.mySlotLgclHi, 109);
  // 110 is one past the inclusive end of 109, and the other segment covers only logical slots 0
  // and 1.
  EXPECT_EQ(finder.selectByOffset(110), 0);
  EXPECT_EQ(finder.queID(), -1);  // cleared
}

TEST_F(ZQQDBSegmentTest, CopySharesTheListedRows) {
  ZQQDBSegment segment(session());
  for (int seg : {1, 2, 3}) {
    // Physical ranges fall as the numbers rise: segment 1 gets 30 to 34, segment 2 gets 20 to 24
    // and segment 3 gets 10 to 14. Sorting by SLOT_PHY_LOW therefore reverses the order by
    // SEG_NUM.
    ASSERT_EQ(segment.init(2, 1, seg, 40 - 10 * seg, 40 - 10 * seg + 4, 5 * seg, 5 * seg + 4), 1);
    ASSERT_EQ(segment.insertRow(), 1);
  }
  ZQQDBSegment list(session());
  list.myOrderByPhysical = 1;
  ASSERT_EQ(list.select(2, 1), 1);
  ASSERT_EQ(list.myRowList.entries(), 3u);
  EXPECT_EQ(static_cast<ZQQDBSegment*>(list.myRowList.first())->mySegNum, 3);  // lowest physical slot
  {
    ZQQDBSegment copy(list);
    EXPECT_EQ(copy.myRowsShared, 1);
    EXPECT_EQ(copy.myRowList.first(), list.myRowList.first());
  }
  ZQQDBSegment* last = static_cast<ZQQDBSegment*>(list.myRowList.last());
  EXPECT_EQ(last->mySegNum, 1);  // still alive after the copy went
  last->mySlotPhyLow = 31;
  EXPECT_EQ(last->updateRow(), 1);
  EXPECT_EQ(last->deleteRow(), 1);
}

TEST_F(ZQQDBSegmentTest, ControlAndSectionRows) {
  ASSERT_TRUE(server_.createQueue({"PAYMENTS", 7, {5}, 0, 1, false}).ok());
  ZQQDBControl control(session());
  // Keys unlike those of queue 7 show that listing another queue leaves the object's own keys
  // alone.
  control.myQueID = 1;
  control.mySectnNum = 4;
  ASSERT_EQ(control.select(7), 1);
  EXPECT_EQ(control.myRowList.entries(), 3u);
  EXPECT_EQ(control.queID(), 1);  // keys kept
  EXPECT_EQ(control.mySectnNum, 4);

  ASSERT_EQ(control.select(7, 0, 2), 1);
  control.myQueOffset = 3;
  control.myMsgCnt = 9;
  ASSERT_EQ(control.updateRow(), 1);
  ZQQDBControl again(session());
  ASSERT_EQ(again.select(7, 0, 2), 1);
  EXPECT_EQ(again.myQueOffset, 3);
  EXPECT_EQ(again.myMsgCnt, 9);
  EXPECT_EQ(again.mySectnSize, 5);
  EXPECT_EQ(again.select(7, 1, 2), 0);
  EXPECT_EQ(again.myQueOffset, -1);  // a missing row clears

  ZQQDBSection section(session());
  ASSERT_EQ(section.select(7, 0), 1);
  EXPECT_EQ(section.mySectnSize, 5);
  section.mySectnSize = 8;
  ASSERT_EQ(section.updateRow(), 1);
  // Only section 0 is looked up with success above; section 3 does not exist.
  EXPECT_EQ(section.select(7, 3), 0);
  EXPECT_EQ(section.mySectnSize, 8);  // a missing section keeps the values
  EXPECT_EQ(section.sectnNum(), 0);
}

}  // namespace
