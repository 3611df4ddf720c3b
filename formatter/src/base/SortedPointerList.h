// SortedPointerList: a PointerList that can be sorted and searched by the
// entries' own order.
//
// The entry class provides `int compare(const T& other) const` returning
// -1, 0 or 1. Appending marks the list unsorted; sort() orders it (equal
// entries end up next to each other in no defined order) and find() is a
// binary search that answers the first of several equal entries. find() does
// not look at the sorted flag: callers sort after adding.
#ifndef ZQ_FORMATTER_SRC_BASE_SORTEDPOINTERLIST_H_
#define ZQ_FORMATTER_SRC_BASE_SORTEDPOINTERLIST_H_

#include <utility>

#include "formatter/src/base/PointerList.h"

template <typename T>
class SortedPointerList : public PointerList<T> {
 public:
  // Sorted lists start with one slot and grow to twice plus one.
  explicit SortedPointerList(int ownsEntries) : PointerList<T>(1, PointerList<T>::kDoubledPlusOne, ownsEntries) {}

  int append(T* entry) {
    sorted_ = 0;
    return PointerList<T>::append(entry);
  }

  int sorted() const { return sorted_; }

  // Iterative median-of-three quicksort; the smaller part of each split is
  // sorted first, so the stack of pending ranges stays within its bound.
  void sort() {
    T** a = this->data();
    struct Range {
      int low, high;
    };
    Range stack[64];
    int depth = 0;
    int low = 0;
    int high = this->count() - 1;
    for (;;) {
      if (high > low) {
        const int mid = static_cast<int>((static_cast<unsigned>(low) + static_cast<unsigned>(high)) / 2);
        orderPair(a, low, mid);
        orderPair(a, low, high);
        orderPair(a, mid, high);
        if (high - low >= 3) {
          std::swap(a[mid], a[high - 1]);
          const T* pivot = a[high - 1];
          int i = low;
          int j = high - 1;
          for (;;) {
            while (a[++i]->compare(*pivot) < 0) {
            }
            while (a[--j]->compare(*pivot) > 0) {
            }
            if (j < i) break;
            std::swap(a[i], a[j]);
          }
          std::swap(a[i], a[high - 1]);
          // Continue with the smaller part, keep the larger for later.
          if (j - low < high - (i + 1)) {
            stack[depth++] = {i + 1, high};
            high = j;
          } else {
            stack[depth++] = {low, j};
            low = i + 1;
          }
          continue;
        }
      }
      if (depth == 0) break;
      --depth;
      low = stack[depth].low;
      high = stack[depth].high;
    }
    sorted_ = 1;
  }

  // Index of the first entry equal to the key, or -1.
  int find(const T& key) const {
    int low = 0;
    int high = this->count() - 1;
    while (low <= high) {
      const int mid = (low + high) / 2;
      const int order = this->at(mid)->compare(key);
      if (order < 0) {
        low = mid + 1;
      } else if (order > 0) {
        high = mid - 1;
      } else {
        int first = mid;
        while (first > 0 && this->at(first - 1)->compare(key) == 0) --first;
        return first;
      }
    }
    return -1;
  }

 private:
  static void orderPair(T** a, int first, int second) {
    if (a[first]->compare(*a[second]) > 0) std::swap(a[first], a[second]);
  }

  int sorted_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_BASE_SORTEDPOINTERLIST_H_
