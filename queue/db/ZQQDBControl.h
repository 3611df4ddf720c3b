// ZQQDBControl: a row of ZQQ_CNTL, one position of a queue section (put,
// get or archive). The page access also uses row objects as holders of the
// position values it sends to the database functions and takes back.
#ifndef ZQ_QUEUE_DB_ZQQDBCONTROL_H_
#define ZQ_QUEUE_DB_ZQQDBCONTROL_H_

#include "queue/db/ZQQDBAbs.h"

class ZQQDBControl : public ZQQDBAbs {
 public:
  explicit ZQQDBControl(DbmsSession* session);
  ~ZQQDBControl() override;

  // The control rows of the row's queue and section into myRowList.
  int select() override;
  int insertRow() override;
  int deleteRow() override;
  int updateRow() override;
  int deleteTable() override;

  virtual int init(int aQueID, int aSectnNum, int aCntlType, int aCntlStyle, int aQueDisbl, int aQueOffset,
                   int aWrapCnt, int aLuwCnt, int aLuwLock, int aSegNum, int aSlotPhyLow, int aSlotPhyHi,
                   int aSlotLgclLow, int aSlotLgclHi, int aRefreshOffset, int aRefreshWrap, int aSectnSize,
                   int aMsgCnt);
  virtual int select(int aQueID, int aSectnNum, int aCntlType);
  // The control rows of section 0 of a queue into myRowList; the row's own
  // keys stay as they were.
  virtual int select(int aQueID);
  virtual int clear();
  virtual int clearRows();

  // The columns of ZQQ_CNTL after QUE_ID, in table order; -1 when new.
  int mySectnNum;
  int myCntlType;
  int myCntlStyle;
  int myQueDisbl;
  int myQueOffset;
  int myWrapCnt;
  int myLuwCnt;
  int myLuwLock;
  int mySegNum;
  int mySlotPhyLow;
  int mySlotPhyHi;
  int mySlotLgclLow;
  int mySlotLgclHi;
  int myRefreshOffset;
  int myRefreshWrap;
  int mySectnSize;
  int myMsgCnt;
  ZQLinkList myRowList;
  int myRowsShared;

 private:
  void setPositionFields(const int values[15]);
  static bool readPositionFields(SQLrow* row, int firstColumn, int values[15]);
};

#endif  // ZQ_QUEUE_DB_ZQQDBCONTROL_H_
