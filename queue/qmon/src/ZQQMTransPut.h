#ifndef ZQ_QUEUE_QMON_SRC_ZQQMTRANSPUT_H_
#define ZQ_QUEUE_QMON_SRC_ZQQMTRANSPUT_H_

#include "queue/qmon/src/ZQQMTransAbs.h"

// The put statistic of a queue section: pages written.
class ZQQMTransPut : public ZQQMTransAbs {
 public:
  void record(const ZQQMPagePosition& position, int resultCode) override;
};

#endif  // ZQ_QUEUE_QMON_SRC_ZQQMTRANSPUT_H_
