// Test helper: the live and peak bytes of the allocation probe, and the
// scope that measures them (AllocationProbeTestSupport.h counts them). Any
// source file of a test program may include this header; the program's
// allocations are counted when exactly one of its files includes
// AllocationProbeTestSupport.h, and none is counted otherwise.
#ifndef ZQ_FORMATTER_SRC_BASE_ALLOCATIONCOUNTTESTSUPPORT_H_
#define ZQ_FORMATTER_SRC_BASE_ALLOCATIONCOUNTTESTSUPPORT_H_

#include <atomic>

namespace allocation_probe {

inline std::atomic<long long> liveBytes{0};
inline std::atomic<long long> peakBytes{0};
// Allocations that would take the live bytes above this limit fail.
inline std::atomic<long long> limitBytes{-1};

// The bytes allocated and not freed since the probe was reset; the peak of
// that figure.
class Scope {
 public:
  Scope() : base_(liveBytes.load()) { peakBytes = base_; }
  ~Scope() { limitBytes = -1; }
  long long live() const { return liveBytes - base_; }
  long long peak() const { return peakBytes - base_; }
  // From now on, allocations fail once more than bytes would be live in
  // the scope.
  void failBeyond(long long bytes) { limitBytes = base_ + bytes; }
  void lift() { limitBytes = -1; }

 private:
  long long base_;
};

}  // namespace allocation_probe

#endif  // ZQ_FORMATTER_SRC_BASE_ALLOCATIONCOUNTTESTSUPPORT_H_
