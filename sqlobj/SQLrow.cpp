/*
 * Allocates values only when a row needs more than its capacity; otherwise the ones in use are
 * cleared in place.
 */
#include "sqlobj/SQLrow.h"

SQLrow::SQLrow(SQLresult* owner, int count)
    : owner_(owner),
      values_(count > 0 ? new SQLvalue[count] : nullptr),
      count_(count > 0 ? count : 0),
      capacity_(count_) {}

void SQLrow::reset(SQLresult* owner, int count) {
  owner_ = owner;
  count_ = count > 0 ? count : 0;
  if (count_ > capacity_) {
    values_.reset(new SQLvalue[count_]);
    capacity_ = count_;
    // New values start out null, so they need no clearing.
    return;
  }
  for (int i = 0; i < count_; ++i) values_[i].clear();
}
