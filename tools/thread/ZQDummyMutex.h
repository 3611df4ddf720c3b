#ifndef ZQ_TOOLS_THREAD_ZQDUMMYMUTEX_H_
#define ZQ_TOOLS_THREAD_ZQDUMMYMUTEX_H_

#include "tools/thread/ZQMutex.h"

// The libraries run on their caller's thread only, so their one mutex
// does nothing and always succeeds.
class ZQDummyMutex : public ZQMutex {
 public:
  int error() override { return 0; }
  int lock() override { return 0; }
  int trylock(int) override { return 0; }
  int unlock() override { return 0; }
};

#endif  // ZQ_TOOLS_THREAD_ZQDUMMYMUTEX_H_
