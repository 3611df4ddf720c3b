// MessageChildren: the child messages of a compound message, in the order
// they were found.
//
// A long run of repeats holds one compound message for each instance, and
// most of those hold a single child (an alternative holds the one that
// parsed, a record of one part its part): the first child is held in
// place, and only a second makes an array, which then doubles as it grows.
// The list owns nothing; its message deletes the children it owns. Memory
// running out never throws: an append that cannot grow the list leaves it
// as it was and answers 0.
#ifndef ZQ_FORMATTER_SRC_PARSE_MESSAGECHILDREN_H_
#define ZQ_FORMATTER_SRC_PARSE_MESSAGECHILDREN_H_

#include <algorithm>
#include <cstdint>
#include <new>

class InputMessage;

class MessageChildren {
 public:
  MessageChildren() = default;
  ~MessageChildren() { clear(); }
  MessageChildren(const MessageChildren&) = delete;
  MessageChildren& operator=(const MessageChildren&) = delete;

  int count() const { return static_cast<int>(count_); }
  // Child i; null outside the list.
  InputMessage* at(int i) const {
    if (i < 0 || i >= count()) return nullptr;
    return capacity_ == 0 ? one_ : many_[i];
  }
  // 1 when appended; 0 for a null child, or when the list cannot grow.
  int append(InputMessage* child) {
    if (child == nullptr) return 0;
    if (count_ == 0) {
      one_ = child;
    } else {
      if (count_ >= capacity_ && !grow()) return 0;
      many_[count_] = child;
    }
    ++count_;
    return 1;
  }
  // Forgets every child and frees the array.
  void clear() {
    if (capacity_ != 0) delete[] many_;
    one_ = nullptr;
    count_ = 0;
    capacity_ = 0;
  }

 private:
  // Room for twice the children: the child held in place moves into the
  // array when the second comes.
  int grow() {
    // Ids of the field tree, and counts of children, are ints.
    if (capacity_ >= kMostCapacity) return 0;
    const std::uint32_t capacity = std::max<std::uint32_t>(2, 2 * capacity_);
    auto** grown = new (std::nothrow) InputMessage*[capacity];
    if (grown == nullptr) return 0;
    if (capacity_ == 0) {
      grown[0] = one_;
    } else {
      std::copy(many_, many_ + count_, grown);
      delete[] many_;
    }
    many_ = grown;
    capacity_ = capacity;
    return 1;
  }

  static constexpr std::uint32_t kMostCapacity = std::uint32_t{1} << 30;

  // The only child while capacity_ is 0; the array after.
  union {
    InputMessage* one_ = nullptr;
    InputMessage** many_;
  };
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_MESSAGECHILDREN_H_
