// The list caches of the format-definition store.
#ifndef ZQ_FORMATTER_FMGR_FMGRLISTCACHE_H_
#define ZQ_FORMATTER_FMGR_FMGRLISTCACHE_H_

#include <vector>

// Rows of the last read-first of a first/next pair and the index of the next
// element to hand out (-1 before the first read-first).
template <class T>
struct FMgrFirstNextList {
  std::vector<T> items;
  int cursor = -1;

  void reset() {
    items.clear();
    cursor = -1;
  }
  // The element at the cursor, advancing it; null at the end of the list.
  T* next() {
    if (cursor < 0 || cursor >= static_cast<int>(items.size())) return nullptr;
    return &items[cursor++];
  }
};

// The cache of a mode-driven reading operation: elements numbered from 1,
// the cursor at the next element, both -1 when reset.
template <class T>
struct FMgrModeCache {
  std::vector<T> items;  // element i is items[i - 1]
  int cursor = -1;

  void reset() {
    items.clear();
    cursor = -1;
  }
  int count() const { return items.empty() ? -1 : static_cast<int>(items.size()); }
};

#endif  // ZQ_FORMATTER_FMGR_FMGRLISTCACHE_H_
