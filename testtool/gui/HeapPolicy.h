// The allocator policy of the program, set once where it starts (main):
// it holds for the whole process, so no window sets it.
//
// Laying out a large message takes buffers of tens of megabytes; kept in the
// heap once freed, the next layout reuses them instead of mapping and
// touching fresh pages each time, which cost most of its time. The
// benchmarks and the window tests start the same way, to measure and test
// the program as it runs.
#ifndef ZQ_TESTTOOL_GUI_HEAPPOLICY_H_
#define ZQ_TESTTOOL_GUI_HEAPPOLICY_H_

#include <malloc.h>

inline void SetLargeMessageHeapPolicy() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_TOP_PAD, 256 << 20);
}

#endif  // ZQ_TESTTOOL_GUI_HEAPPOLICY_H_
