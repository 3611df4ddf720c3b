#ifndef ZQ_QUEUE_QMON_SRC_ZQQMTRANSABS_H_
#define ZQ_QUEUE_QMON_SRC_ZQQMTRANSABS_H_

#include <iosfwd>

#include "queue/qmon/src/ZQQMPagePosition.h"
#include "tools/misc/ZQString.h"

class ZQADR;
class ZQQMMsg;

// One statistic of a queue section: the pages read (get statistic) or
// written (put statistic) since the last send, and where the last page
// operation left the section. A successful send resets the counters.
class ZQQMTransAbs {
 public:
  static constexpr int kTypePut = 1;
  static constexpr int kTypeGet = 2;
  static constexpr int kReasonCommit = 1;
  static constexpr int kReasonRollback = 2;
  static constexpr int kDefaultWarningDepth = 90;
  // Room for the items of one statistic message.
  static constexpr unsigned int kMessageSize = 1024;

  ZQQMTransAbs();
  virtual ~ZQQMTransAbs();

  virtual int init(const char* queueName, int queueId, int sectionNum, int warningDepth);
  // Send marked as commit; the counters restart only when it went out.
  virtual int flushCommit(ZQQMMsg& msg);
  // Send marked as rollback; the counters restart whatever the outcome.
  virtual int flushRollback(ZQQMMsg& msg);
  // A unit of work begins; nothing is kept of it.
  virtual void onBegin();
  // One page operation; a result code of 0 counts the page.
  virtual void record(const ZQQMPagePosition& position, int resultCode) = 0;
  // Debug form: "[" id "," name "," then the eleven integers, "]".
  virtual int write(std::ostream& out) const;
  virtual int read(std::istream& in);
  virtual void print() const;
  // Writing: the class name, then the fields; reading: the fields.
  virtual int transfer(ZQADR& buffer);
  virtual int transferFields(ZQADR& buffer);
  // Sends the statistic when it has data; 1 when sent or nothing to send.
  virtual int send(ZQQMMsg& msg);
  virtual void reset();

  const ZQString& statId() const { return myStatId; }
  const ZQString& queueName() const { return myQueueName; }
  int queueId() const { return myQueueId; }
  int type() const { return myType; }
  int sectionNum() const { return mySectionNum; }
  int sectionSize() const { return mySectionSize; }
  int offset() const { return myOffset; }
  int wrap() const { return myWrap; }
  int disabled() const { return myDisabled; }
  int warningDepth() const { return myWarningDepth; }
  int pages() const { return myPages; }
  int reason() const { return myReason; }
  int lastResult() const { return myLastResult; }
  int hasData() const { return myHasData; }
  void setHasData(int hasData) { myHasData = hasData; }

 protected:
  // The common part of record for a statistic of `type`.
  void recordAs(int type, const ZQQMPagePosition& position, int resultCode);

 private:
  static constexpr int kIntegerCount = 11;
  // Integer i of the eleven a message carries, in message order.
  int& integerAt(int i);
  int integerAt(int i) const { return const_cast<ZQQMTransAbs*>(this)->integerAt(i); }

  ZQString myStatId;
  ZQString myQueueName;
  int myQueueId;
  int myType;
  int mySectionNum;
  int mySectionSize;
  int myOffset;
  int myWrap;
  int myDisabled;
  int myWarningDepth;
  int myPages;
  int myReason;
  int myLastResult;
  int myHasData;
};

#endif  // ZQ_QUEUE_QMON_SRC_ZQQMTRANSABS_H_
