#ifndef ZQ_QUEUE_QMON_SRC_ZQQMSTATISTICID_H_
#define ZQ_QUEUE_QMON_SRC_ZQQMSTATISTICID_H_

#include "tools/misc/ZQString.h"

// The process-wide identifier that every statistic of the queue monitor
// carries, so that a receiver can tell the sources of its messages apart.
class ZQQMStatisticID {
 public:
  static constexpr const char kDefault[] = "default";

  // The identifier of this process.
  static const ZQString& instance();
};

#endif  // ZQ_QUEUE_QMON_SRC_ZQQMSTATISTICID_H_
