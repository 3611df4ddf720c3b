// ZQQDBSlot: a row of ZQQ_SLOT, one physical slot holding one page of a
// message. The page access uses row objects as holders of the page values
// it sends and takes back; the data blocks are not held here.
#ifndef ZQ_QUEUE_DB_ZQQDBSLOT_H_
#define ZQ_QUEUE_DB_ZQQDBSLOT_H_

#include "queue/db/ZQQDBAbs.h"

constexpr int kZQQDtTmWidth = 21;
// The time stamp of a slot row made by insertRow.
constexpr const char* kZQQNewSlotDtTm = "Jan 15 1999 17:24:57";

class ZQQDBSlot : public ZQQDBAbs {
 public:
  explicit ZQQDBSlot(DbmsSession* session);
  ~ZQQDBSlot() override;

  // The row of mySlot.
  int select() override;
  // A new slot of zeros: every integer column 0, the fixed time stamp and
  // eight zero blocks; the object's other fields are not written.
  int insertRow() override;
  int deleteRow() override;
  int updateRow() override;
  // Does nothing and answers 0: the slot table is emptied from a slot on,
  // with deleteTable(int).
  int deleteTable() override;

  virtual int init(int aSlot, int aSlotSkip, int aDataSize, int aWrapCnt, int aMsgSeg, int aMsgTot, int aLuwInd,
                   int aLuwSeg, int aLuwTot, const char* aDtTm);
  virtual int select(int aSlot);
  // Deletes the slots slotLow to slotHi, both included.
  virtual int deleteRows(int slotLow, int slotHi);
  // Deletes the slots numbered aSlot and above.
  virtual int deleteTable(int aSlot);
  // The number of slot rows; count keeps its value when the answer is 0.
  // Takes a pointer: an int& overload could not be told from select(int)
  // at a call with an int variable.
  virtual int select(int* count);
  virtual int clear();

  int mySlot;       // SLOT
  int mySlotSkip;   // SLOT_SKIP
  int myDataSize;   // DATA_SIZE: bytes of the whole message
  int myWrapCnt;    // WRAP_CNT
  int myMsgSeg;     // MSG_SEG: page number from 1
  int myMsgTot;     // MSG_TOT: pages of the message
  int myLuwInd;     // LUW_IND
  int myLuwSeg;     // LUW_SEG
  int myLuwTot;     // LUW_TOT
  ZQString myDtTm;  // DT_TM

 private:
  int rowCountResult(int n, int line);
};

#endif  // ZQ_QUEUE_DB_ZQQDBSLOT_H_
