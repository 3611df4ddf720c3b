// SpareBlocks: the large blocks a thread gave back, kept for the next it
// asks for. A format's first load makes a few blocks of tens of kilobytes
// (the rows of a list read from the server, the field definitions of the
// format) and a formatter's end gives them back; the allocator returns
// such blocks to the system once enough is free at the top of the heap,
// and taking them again costs more than the load's reads. A thread keeps
// the largest few blocks it gave back, each at most kMaxKeptBytes, in a
// ThreadBlockCache, which frees them when the thread ends.
#ifndef ZQ_FORMATTER_SRC_BASE_SPAREBLOCKS_H_
#define ZQ_FORMATTER_SRC_BASE_SPAREBLOCKS_H_

#include <cstddef>

namespace spareblocks {

constexpr std::size_t kMaxKeptBytes = std::size_t{1} << 20;

// A block of at least `bytes` bytes, its size in `capacity`: the smallest
// kept block large enough, else a new block of `bytes` bytes; null when
// none can be had. Its contents are undefined.
void* take(std::size_t bytes, std::size_t& capacity);

// Gives back a block that take() made, of the capacity it said: kept in
// place of a smaller kept block, or freed.
void give(void* block, std::size_t capacity);

}  // namespace spareblocks

#endif  // ZQ_FORMATTER_SRC_BASE_SPAREBLOCKS_H_
