#ifndef ZQ_QUEUE_QMON_SRC_ZQQMTRANSGET_H_
#define ZQ_QUEUE_QMON_SRC_ZQQMTRANSGET_H_

#include "queue/qmon/src/ZQQMTransAbs.h"

// The get statistic of a queue section: pages read.
class ZQQMTransGet : public ZQQMTransAbs {
 public:
  void record(const ZQQMPagePosition& position, int resultCode) override;
};

#endif  // ZQ_QUEUE_QMON_SRC_ZQQMTRANSGET_H_
