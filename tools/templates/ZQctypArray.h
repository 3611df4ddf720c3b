// ZQctypArray: a growable array of pointers or plain records, by index.
//
// Element access grows the array when the index is past the allocated
// slots (to index + 8 slots, new ones zero-filled). When growing fails,
// access hands out the spare "nil" element instead, so a caller never
// writes outside the array. Elements are copied bytewise, so the element
// type must be trivially copyable (a pointer or a plain record).
#ifndef ZQ_TOOLS_TEMPLATES_ZQCTYPARRAY_H_
#define ZQ_TOOLS_TEMPLATES_ZQCTYPARRAY_H_

#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <class T>
class ZQctypArray {
  static_assert(std::is_trivially_copyable_v<T>, "elements are copied bytewise");

 public:
  // Slots added beyond the index asked for at each growth.
  static constexpr int kSpareSlots = 8;

  ZQctypArray() : elements_(nullptr), nil_(), slots_(0), high_(-1) {}
  ZQctypArray(const ZQctypArray&) = delete;
  ZQctypArray& operator=(const ZQctypArray&) = delete;
  virtual ~ZQctypArray() { std::free(elements_); }

  // Grows to newend + 8 slots, keeping the elements and zero-filling the
  // new ones; the high index becomes newend. The array never shrinks:
  // newend must not be below the slot count. 1, or 0 with the array
  // unchanged when memory runs out.
  int setSize(int newend) {
    int iCnt = slots_;
    assert(newend >= iCnt);
    if (newend < iCnt || newend > INT_MAX - kSpareSlots) return 0;
    int slots = newend + kSpareSlots;
    T* elements = static_cast<T*>(std::calloc(static_cast<size_t>(slots), sizeof(T)));
    if (elements == nullptr) return 0;
    if (slots_ > 0) std::memcpy(elements, elements_, static_cast<size_t>(slots_) * sizeof(T));
    std::free(elements_);
    elements_ = elements;
    slots_ = slots;
    high_ = newend;
    return 1;
  }

  // Element i, growing the array first when i is not below the slot count;
  // the nil element when i is negative or the array cannot grow.
  T& operator[](int i) {
    if (i < 0) return nil_;
    if (i >= slots_ && !setSize(i)) return nil_;
    return elements_[i];
  }

  // Number of allocated elements.
  int slots() const { return slots_; }
  // Highest index made valid by growth; -1 for a new array.
  int highIndex() const { return high_; }
  void setHighIndex(int high) { high_ = high; }

 private:
  T* elements_;
  T nil_;
  int slots_;
  int high_;
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQCTYPARRAY_H_
