#ifndef ZQ_QUEUE_SRC_ZQMSGSTRUCT_H_
#define ZQ_QUEUE_SRC_ZQMSGSTRUCT_H_

#include "tools/misc/OptionSet.h"

// A queued message as put and got: its bytes, where it was read from, its
// unit-of-work values, the time stamp of its first page and its options.
// The record a queue's get returns belongs to the queue (its buffers
// included) and is overwritten by the next get; a record handed to a put
// stays the caller's, and the put reads only data, length, the three
// unit-of-work values and the options.
struct ZqmsgStruct {
  static constexpr int kExtraTextSize = 65;
  static constexpr int kDateTimeSize = 20;

  char* data = nullptr;  // not terminated
  int length = 0;
  int section = 0;
  int luwIndicator = 0;  // 0 to 3
  int luwSeqNo = 0;
  int luwTotal = 0;
  char* extraText = nullptr;  // kExtraTextSize bytes in a queue's own record
  char dateTime[kDateTimeSize] = {};
  int slot = -1;
  int wrapCount = -1;
  int capacity = 0;  // bytes behind data
  OptionSet options;
};

#endif  // ZQ_QUEUE_SRC_ZQMSGSTRUCT_H_
