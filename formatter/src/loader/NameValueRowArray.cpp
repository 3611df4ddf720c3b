/*
 * Growth moves the rows to a new block, so a row pointer from an earlier at() may dangle.
 */
#include "formatter/src/loader/NameValueRowArray.h"

#include <algorithm>
#include <new>

NameValueRow* NameValueRowArray::at(int i) {
  if (i < 0) return &spare_;
  if (i >= capacity_) {
    // Keeps i + 8 from overflowing an int.
    if (i > 0x7fffffff - 8) return &spare_;
    int capacity = i + 8;
    std::unique_ptr<NameValueRow[]> grown(new (std::nothrow) NameValueRow[capacity]());
    if (grown == nullptr) return &spare_;
    std::copy(rows_.get(), rows_.get() + capacity_, grown.get());
    rows_ = std::move(grown);
    capacity_ = capacity;
    highest_ = i;
  } else if (i > highest_) {
    highest_ = i;
  }
  return &rows_[i];
}
