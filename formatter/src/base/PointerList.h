// PointerList: the engine's growable list of pointers to one element type.
//
// The list starts with a fixed capacity and grows when full, either to twice
// the capacity or to twice the capacity plus one (the lists that are sorted
// grow that way, as they start from one slot). An owning list deletes its
// entries when it is cleared or destroyed. Memory exhaustion never throws:
// an append that cannot grow the list leaves it unchanged and reports 0.
#ifndef ZQ_FORMATTER_SRC_BASE_POINTERLIST_H_
#define ZQ_FORMATTER_SRC_BASE_POINTERLIST_H_

#include <algorithm>
#include <new>

template <typename T>
class PointerList {
 public:
  enum Growth { kDoubled, kDoubledPlusOne };

  PointerList(int initialCapacity, Growth growth, int ownsEntries)
      : initialCapacity_(initialCapacity), growth_(growth), owns_(ownsEntries) {}
  ~PointerList() { clear(); }

  PointerList(const PointerList&) = delete;
  PointerList& operator=(const PointerList&) = delete;

  // 1 when appended; 0 for a null entry or when the list cannot grow (the
  // entry then stays the caller's).
  int append(T* entry) {
    if (entry == nullptr) return 0;
    if (count_ == capacity_ && !grow()) return 0;
    data_[count_++] = entry;
    return 1;
  }

  // Entry i; null when i is out of range.
  T* at(int i) const { return i < 0 || i >= count_ ? nullptr : data_[i]; }
  int count() const { return count_; }
  int ownsEntries() const { return owns_; }
  void setOwnsEntries(int owns) { owns_ = owns; }

  // Deletes the entries when the list owns them and frees the array.
  void clear() {
    if (owns_) {
      for (int i = 0; i < count_; ++i) delete data_[i];
    }
    delete[] data_;
    data_ = nullptr;
    capacity_ = 0;
    count_ = 0;
  }

 protected:
  T** data() { return data_; }

 private:
  int grow() {
    int capacity = initialCapacity_;
    if (capacity_ > 0) capacity = growth_ == kDoubled ? capacity_ * 2 : capacity_ * 2 + 1;
    T** grown = new (std::nothrow) T*[capacity]();
    if (grown == nullptr) return 0;
    std::copy(data_, data_ + count_, grown);
    delete[] data_;
    data_ = grown;
    capacity_ = capacity;
    return 1;
  }

  T** data_ = nullptr;
  int capacity_ = 0;
  int count_ = 0;
  int initialCapacity_;
  Growth growth_;
  int owns_;
};

#endif  // ZQ_FORMATTER_SRC_BASE_POINTERLIST_H_
