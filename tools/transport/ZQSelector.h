#ifndef ZQ_TOOLS_TRANSPORT_ZQSELECTOR_H_
#define ZQ_TOOLS_TRANSPORT_ZQSELECTOR_H_

#include <cstdint>

// Waits until sockets can be read or written or have exceptional data.
// Each condition has a set of up to 64 handles; after a wait each set holds
// only the handles that became ready, and test() answers from them.
class ZQSelector {
 public:
  static constexpr int kRead = 1;
  static constexpr int kWrite = 2;
  static constexpr int kException = 4;
  static constexpr int kMaxHandles = 64;

  ZQSelector() { reset(); }

  // Empties the sets and clears the time-out.
  void reset();
  // Empties the sets; the time-out is kept.
  void clear();
  // Adds the handle to the sets named by the mask bits; a full set ignores
  // it. Duplicates are not checked.
  void add(int handle, int mask);
  // The mask of the sets that hold the handle (after a wait: it is ready).
  int test(int handle) const;
  // A time-out of 0 seconds and 0 microseconds means wait without limit.
  void setTimeout(int seconds, int microseconds);
  // Waits for the handles up to `highestHandle`; the number of ready marks
  // (a handle counts once per set it is ready in), 0 on time-out, negative
  // on failure.
  int wait(int highestHandle);

 private:
  struct HandleSet {
    uint32_t count;
    int handles[kMaxHandles];
  };

  HandleSet sets_[3];  // read, write, exception: bits 1, 2, 4 of a mask
  int seconds_;
  int microseconds_;
};

#endif  // ZQ_TOOLS_TRANSPORT_ZQSELECTOR_H_
