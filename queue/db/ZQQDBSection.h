// ZQQDBSection: a row of ZQQ_SECTN, one section of a queue with its size in
// logical slots and its alternate queue. The section logic has this class as
// a base.
#ifndef ZQ_QUEUE_DB_ZQQDBSECTION_H_
#define ZQ_QUEUE_DB_ZQQDBSECTION_H_

#include "queue/db/ZQQDBAbs.h"

constexpr int kZQQAltQueWidth = 32;

class ZQQDBSection : public ZQQDBAbs {
 public:
  explicit ZQQDBSection(DbmsSession* session);
  ~ZQQDBSection() override;

  // The sections of the row's queue into myRowList.
  int select() override;
  int insertRow() override;
  int deleteRow() override;
  int updateRow() override;
  int deleteTable() override;

  virtual int init(int aQueID, int aSectnNum, int aSectSize, const char* aAltQue, int aAltSectnNum, int aAltFlag);
  // A missing section answers 0 and keeps the object's values.
  virtual int select(int aQueID, int aSectnNum);
  virtual int clear();
  virtual int clearRows();

  int sectnNum() const { return mySectnNum; }

  int mySectnNum;     // SECTN_NUM
  int mySectnSize;    // SECTN_SIZE
  ZQString myAltQue;  // ALT_QUE
  int myAltSectnNum;  // ALT_SECTN_NUM
  int myAltFlag;      // ALT_FLAG
  ZQLinkList myRowList;
  int myRowsShared;
};

#endif  // ZQ_QUEUE_DB_ZQQDBSECTION_H_
