/*
 * Checks the row object against a live table: each row is written through one ZQQDBSlot and read
 * back through another or through a second connection, so the results come from the database and
 * not from fields left in memory.
 */
#include "queue/db/ZQQDBSlot.h"

#include <string>

#include "queue/db/ZQQDBTestSupport.h"

namespace {

using ZQQDBSlotTest = ZQQDBTest;

TEST_F(ZQQDBSlotTest, NewSlotIsZeroedWithTheFixedTimeStamp) {
  ZQQDBSlot slot(session());
  // Non-zero fields and a text go in here, so the zeros read back later show that insertRow takes
  // only the slot number from the object.
  ASSERT_EQ(slot.init(12, 1, 2, 3, 4, 5, 6, 7, 8, "ignored"), 1);
  ASSERT_EQ(slot.insertRow(), 1);
  ZQQDBSlot read(session());
  ASSERT_EQ(read.select(12), 1);
  EXPECT_STREQ(read.myDtTm.data(), "Jan 15 1999 17:24:57");
  EXPECT_EQ(read.myDataSize, 0);
  EXPECT_EQ(read.myLuwTot, 0);
  auto rows = committedRows(
      "SELECT DATA_BLK1, DATA_BLK2, DATA_BLK3, DATA_BLK4, DATA_BLK5, DATA_BLK6, DATA_BLK7, DATA_BLK8"
      " FROM ZQQ_SLOT WHERE SLOT = 12");
  ASSERT_EQ(rows.size(), 1u);
  std::string page;
  for (const zqdb::DbValue& block : rows[0]) page += block.data();
  EXPECT_EQ(page, std::string(1880, '\0'));
}

TEST_F(ZQQDBSlotTest, DeletesTakeInclusiveRanges) {
  ZQQDBSlot slot(session());
  for (int i = 0; i < 8; ++i) {
    slot.mySlot = i;
    ASSERT_EQ(slot.insertRow(), 1);
  }
  EXPECT_EQ(slot.deleteRows(2, 3), 1);
  // Rows 0, 1, 4, 5, 6 and 7 remain here, and this removes 6 and 7.
  EXPECT_EQ(slot.deleteTable(6), 1);
  EXPECT_EQ(slot.deleteTable(), 0);
  int count = -1;
  ASSERT_EQ(slot.select(&count), 1);
  EXPECT_EQ(count, 4);  // 0, 1, 4, 5
  EXPECT_EQ(slot.select(3), 0);
  EXPECT_EQ(slot.select(5), 1);
}

}  // namespace
