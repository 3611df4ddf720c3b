#ifndef ZQ_QUEUE_QMON_SRC_ZQQMTRANSGROUP_H_
#define ZQ_QUEUE_QMON_SRC_ZQQMTRANSGROUP_H_

#include "queue/qmon/src/ZQQMMsg.h"
#include "queue/qmon/src/ZQQMTransGet.h"
#include "queue/qmon/src/ZQQMTransPut.h"

// The monitor's record of one registered queue section: its get and put
// statistics and the channel they are sent through. The put statistic's
// queue id and section number identify the group.
class ZQQMTransGroup {
 public:
  ZQQMTransGroup() = default;
  virtual ~ZQQMTransGroup() = default;

  ZQQMTransGroup(const ZQQMTransGroup&) = delete;
  ZQQMTransGroup& operator=(const ZQQMTransGroup&) = delete;

  // Names both statistics and opens the channel to the local receiver on
  // `port`; 1 when the channel is open.
  virtual int init(const char* queueName, int queueId, int sectionNum, int warningDepth, int port);

  bool isFor(int queueId, int sectionNum) const {
    return myPut.queueId() == queueId && myPut.sectionNum() == sectionNum;
  }

  ZQQMTransGet& get() { return myGet; }
  ZQQMTransPut& put() { return myPut; }
  ZQQMMsg& channel() { return myMsg; }

 private:
  ZQQMTransGet myGet;
  ZQQMTransPut myPut;
  ZQQMMsg myMsg;
};

#endif  // ZQ_QUEUE_QMON_SRC_ZQQMTRANSGROUP_H_
