// ZQQDBCharstcs: a row of ZQQ_CHARSTCS, the characteristics of one queue
// (its name, version text and the number of physical slots it owns). Queue
// id 0 is the pool of free slots. The table queue has this class as a base.
#ifndef ZQ_QUEUE_DB_ZQQDBCHARSTCS_H_
#define ZQ_QUEUE_DB_ZQQDBCHARSTCS_H_

#include "queue/db/ZQQDBAbs.h"

// Widths of the texts the table keeps.
constexpr int kZQQQueNameWidth = 32;
constexpr int kZQQVerInfoWidth = 64;
// The version text a new row carries.
constexpr const char* kZQQDefaultVerInfo = " Kestrix Version 4.01 ";

class ZQQDBCharstcs : public ZQQDBAbs {
 public:
  explicit ZQQDBCharstcs(DbmsSession* session);
  ~ZQQDBCharstcs() override;

  // Every row of the table into myRowList.
  int select() override;
  int insertRow() override;
  int deleteRow() override;
  int updateRow() override;
  int deleteTable() override;

  // A null aVerInfo gives the default version text.
  virtual int init(int aQueID, const char* aQueName, const char* aVerInfo, int aTotSlots);
  virtual int select(int aQueID);
  virtual int select(const char* aQueName);
  // The number of rows of the table; -1 until read.
  // Takes a pointer: an int& overload could not be told from select(int)
  // at a call with an int variable.
  virtual int select(int* count);
  // Takes the row lock of the queue's row for the session's transaction.
  virtual int lockRow(int aQueID);
  virtual int exists(const char* aQueName);
  virtual int exists(int aQueID);
  // The queue id after the highest one stored (0 for an empty table).
  virtual int newQueID();
  // The id of the one queue of that name; -1 when missing, doubled or
  // unreadable. The object is not changed.
  virtual int queID(const char* aQueName);
  using ZQQDBAbs::queID;
  virtual int clear();
  virtual int clearRows();

  ZQString myQueName;  // QUE_NAME
  ZQString myVerInfo;  // VER_INFO
  int myTotSlots;      // TOT_SLOTS
  ZQLinkList myRowList;
  int myRowsShared;

 private:
  int readOne(int n, const char* source, int line, bool byName);
};

#endif  // ZQ_QUEUE_DB_ZQQDBCHARSTCS_H_
