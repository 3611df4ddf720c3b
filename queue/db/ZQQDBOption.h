// ZQQDBOption: a row of ZQQ_OPT, one option (tag and value) of a queue
// section. A stored value is never empty: an empty value is kept as a single
// blank.
#ifndef ZQ_QUEUE_DB_ZQQDBOPTION_H_
#define ZQ_QUEUE_DB_ZQQDBOPTION_H_

#include "queue/db/ZQQDBAbs.h"

class ZQTagValue;

constexpr int kZQQOptTagWidth = 64;
constexpr int kZQQOptValWidth = 255;

class ZQQDBOption : public ZQQDBAbs {
 public:
  explicit ZQQDBOption(DbmsSession* session);
  ~ZQQDBOption() override;

  // Every option of the row's queue and section into myRowList.
  int select() override;
  // Updates the option when it exists, else inserts it.
  int insertRow() override;
  int deleteRow() override;
  int updateRow() override;
  int deleteTable() override;

  // An empty tag or value answers 0 and changes nothing.
  virtual int init(int aQueID, int aSectNum, const char* aTag, const char* aValue);
  // The value of the option aTag of the row's queue and section.
  virtual int select(const char* aTag);
  virtual int exists();
  virtual int clear();
  virtual int clearRows();

  // The tag, null when the row has no pair.
  const char* tag() const;
  // The value; an empty value becomes a single blank first.
  const char* value();

  int mySectnNum;          // SECTN_NUM
  ZQTagValue* myTagValue;  // OPT_TAG and OPT_VAL, owned
  ZQLinkList myRowList;
  int myRowsShared;

 private:
  void setPair(const char* tag, const char* value);
};

#endif  // ZQ_QUEUE_DB_ZQQDBOPTION_H_
