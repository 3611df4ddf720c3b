// ZQQDBSegment: a row of ZQQ_SEG, a range of a section's logical slots
// placed on an equally long range of physical slots. Queue 0, section 0
// lists the free ranges of the slot pool.
#ifndef ZQ_QUEUE_DB_ZQQDBSEGMENT_H_
#define ZQ_QUEUE_DB_ZQQDBSEGMENT_H_

#include "queue/db/ZQQDBAbs.h"

class ZQQDBSegment : public ZQQDBAbs {
 public:
  explicit ZQQDBSegment(DbmsSession* session);
  // A copy whose list holds the same row objects as the source's list (it
  // does not own them and must not outlive the source).
  ZQQDBSegment(const ZQQDBSegment& other);
  ~ZQQDBSegment() override;

  // The segments of the row's queue and section into myRowList, by SEG_NUM
  // (by SLOT_PHY_LOW when myOrderByPhysical is set).
  int select() override;
  // Writes SLOT_LGCL_HI so that the logical range is as long as the
  // physical one.
  int insertRow() override;
  int deleteRow() override;
  int updateRow() override;
  int deleteTable() override;

  virtual int init(int aQueID, int aSectnNum, int aSegNum, int aSlotPhyLow, int aSlotPhyHi, int aSlotLgclLow,
                   int aSlotLgclHi);
  virtual int select(int aQueID, int aSectnNum, int aSegNum);
  virtual int select(int aQueID, int aSectnNum);
  // The segment of the row's queue and section that holds a logical slot.
  virtual int selectByOffset(int queOffset);
  virtual int clear();
  virtual int clearRows();

  int mySectnNum;     // SECTN_NUM
  int mySegNum;       // SEG_NUM
  int mySlotPhyLow;   // SLOT_PHY_LOW
  int mySlotPhyHi;    // SLOT_PHY_HI
  int mySlotLgclLow;  // SLOT_LGCL_LOW
  int mySlotLgclHi;   // SLOT_LGCL_HI
  int myOrderByPhysical;
  ZQLinkList myRowList;
  int myRowsShared;

 private:
  int singleRowResult(int n, int line, bool withSegNum);
};

#endif  // ZQ_QUEUE_DB_ZQQDBSEGMENT_H_
