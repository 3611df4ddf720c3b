// PointerArray: the growable array of element pointers behind every list of
// the rules engine. An owning array (the default) deletes its elements when
// it replaces, empties or destroys them; a non-owning one only forgets them.
//
// Two ways of filling it are used. Lists keyed by a small id (operations,
// rules, subscriptions, boolean nodes) place element i in slot i and grow to
// exactly i + 2 slots when i does not fit; the other lists append, growing a
// full array to 2 x capacity + 1 slots. Slots not in use are null.
//
// The capacity is what callers see (it bounds the ids a rule set accepts);
// the slot block behind it is made at the first element (most arguments and
// rules never fill some of their lists) and grows at least twofold whenever
// it must grow, so that placing ids 1, 2, 3, ... one after another (a loader
// handing over a rule set's rows in id order) copies each slot a bounded
// number of times rather than once per placement.
//
// Sorted lists (the rule-set cache, the name lists, the argument lists) are
// ordered with sort() by a three-way comparison of two elements and searched
// with search() by a three-way comparison of an element with a key.
#ifndef ZQ_RULES_INCLUDE_POINTERARRAY_H_
#define ZQ_RULES_INCLUDE_POINTERARRAY_H_

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

template <typename T, bool Owning = true>
class PointerArray {
 public:
  // Ids placed by id stay below this: a stored id must not make an array
  // of billions of slots.
  static constexpr long kMaxPlaceId = 1L << 20;

  PointerArray() = default;
  ~PointerArray() {
    clear();
    delete[] slots_;
  }
  PointerArray(const PointerArray&) = delete;
  PointerArray& operator=(const PointerArray&) = delete;

  long capacity() const { return capacity_; }
  long count() const { return count_; }
  int sorted() const { return sorted_; }

  // The slots of an appended array: its count() elements, from the first
  // (null while the array is empty).
  T* const* slots() const { return count_ > 0 ? slots_ : nullptr; }

  // Slot i; null when i is outside the array or the slot is empty.
  T* at(long i) const { return i >= 0 && i < capacity_ && i < allocated_ ? slots_[i] : nullptr; }

  // Places element at slot id, growing to id + 2 slots when needed; an
  // element already there is replaced (and deleted when owning). 0 when the
  // id is negative or too large, or the array cannot grow.
  int place(long id, T* element) {
    if (id < 0 || id > kMaxPlaceId) return 0;
    if (id + 1 > capacity_ && !regrow(id + 2)) return 0;
    if (!holdCapacity()) return 0;
    if (slots_[id] != nullptr) {
      destroy(slots_[id]);
      --count_;
    }
    slots_[id] = element;
    if (element != nullptr) ++count_;
    sorted_ = 0;
    return 1;
  }

  // Appends after the last element; 0 when the array cannot grow.
  int append(T* element) {
    if (count_ == capacity_ && !regrow(2 * capacity_ + 1)) return 0;
    if (!holdCapacity()) return 0;
    slots_[count_++] = element;
    sorted_ = 0;
    return 1;
  }

  // Removes slot i of a placed array and hands its element to the caller.
  T* take(long i) {
    T* element = at(i);
    if (element != nullptr) {
      slots_[i] = nullptr;
      --count_;
    }
    return element;
  }

  // Removes element i of an appended array, closing the gap, and hands the
  // element to the caller.
  T* removeAt(long i) {
    if (i < 0 || i >= count_) return nullptr;
    T* element = slots_[i];
    std::move(slots_ + i + 1, slots_ + count_, slots_ + i);
    slots_[--count_] = nullptr;
    return element;
  }

  // Grows by n + 1 slots; n, or 0 when the array would not become larger.
  long reserveMore(long n) {
    if (n < 0 || !regrow(capacity_ + n + 1)) return 0;
    return n;
  }

  // Empties every slot (deleting the elements when owning); the capacity stays.
  void clear() {
    for (long i = 0; i < std::min(capacity_, allocated_); ++i) {
      destroy(slots_[i]);
      slots_[i] = nullptr;
    }
    count_ = 0;
  }

  // Binary search of an appended, sorted array: the index of an element for
  // which compare(element, key) is 0, else -1 with the neighbours of the
  // key's place written to below and insertion. Callers step back to the
  // first of several equal elements.
  template <typename Key, typename Compare>
  long search(const Key& key, Compare compare, long* below = nullptr, long* insertion = nullptr) const {
    long low = 0;
    long high = count_ - 1;
    while (low <= high) {
      long mid = (low + high) / 2;
      int c = compare(slots_[mid], key);
      if (c == 0) return mid;
      if (c < 0) {
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    if (below != nullptr) *below = high;
    if (insertion != nullptr) *insertion = low;
    return -1;
  }

  // The first of the equal elements found at index i by search().
  template <typename Key, typename Compare>
  long firstEqual(long i, const Key& key, Compare compare) const {
    while (i > 0 && compare(slots_[i - 1], key) == 0) --i;
    return i;
  }

  // Puts the appended elements in the order of the range from first, which
  // must hold exactly these elements, each once (an index kept in order
  // beside the array); the array then counts as sorted.
  template <typename Iterator>
  void arrange(Iterator first) {
    std::copy_n(first, count_, slots_);
    sorted_ = 1;
  }

  // Iterative quicksort of the appended elements by compare(a, b): median of
  // three, the pivot parked at high - 1, the larger part stacked and the
  // smaller one sorted next. Ranges of three or fewer are finished by the
  // median ordering alone.
  template <typename Compare>
  void sort(Compare compare) {
    std::vector<std::pair<long, long>> stack;
    if (count_ > 1) stack.emplace_back(0, count_ - 1);
    while (!stack.empty()) {
      auto [low, high] = stack.back();
      stack.pop_back();
      while (low < high) {
        long mid = (low + high) / 2;
        if (compare(slots_[low], slots_[mid]) > 0) std::swap(slots_[low], slots_[mid]);
        if (compare(slots_[low], slots_[high]) > 0) std::swap(slots_[low], slots_[high]);
        if (compare(slots_[mid], slots_[high]) > 0) std::swap(slots_[mid], slots_[high]);
        if (high - low < 3) break;
        std::swap(slots_[mid], slots_[high - 1]);
        T* pivot = slots_[high - 1];
        long i = low;
        long j = high - 1;
        for (;;) {
          while (compare(slots_[++i], pivot) < 0) {
          }
          while (compare(slots_[--j], pivot) > 0) {
          }
          if (i >= j) break;
          std::swap(slots_[i], slots_[j]);
        }
        std::swap(slots_[i], slots_[high - 1]);
        // Parts low..i-1 and i+1..high: stack the larger, go on with the smaller.
        if (i - low > high - i) {
          stack.emplace_back(low, i - 1);
          low = i + 1;
        } else {
          stack.emplace_back(i + 1, high);
          high = i - 1;
        }
      }
    }
    sorted_ = 1;
  }

 private:
  static void destroy(T* element) {
    if constexpr (Owning) delete element;
  }
  // Slots beyond the block, and those in it beyond the capacity, are null:
  // widening the capacity only makes sure of the block.
  bool regrow(long slots) {
    if (slots <= capacity_ || !holdSlots(slots)) return false;
    capacity_ = slots;
    return true;
  }
  bool holdCapacity() { return holdSlots(capacity_); }
  bool holdSlots(long slots) {
    if (slots <= allocated_) return true;
    long block = std::max(slots, 2 * allocated_);
    T** grown = new (std::nothrow) T*[block]();
    if (grown == nullptr) return false;
    std::copy(slots_, slots_ + allocated_, grown);
    delete[] slots_;
    slots_ = grown;
    allocated_ = block;
    return true;
  }

  T** slots_ = nullptr;
  long capacity_ = 1;
  long allocated_ = 0;  // slots in the block, made at the first element
  long count_ = 0;
  int sorted_ = 0;
};

#endif  // ZQ_RULES_INCLUDE_POINTERARRAY_H_
