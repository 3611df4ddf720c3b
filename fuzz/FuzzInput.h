// Reads a fuzzer's input as a sequence of small choices followed by the
// bytes the choices are applied to, so that one input describes both a
// shape (a format, a type, a pattern) and the data it is used on.
#ifndef ZQ_FUZZ_FUZZINPUT_H_
#define ZQ_FUZZ_FUZZINPUT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  // The next byte, 0 when none is left.
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A number in [0, limit).
  int below(int limit) { return limit <= 0 ? 0 : byte() % limit; }
  // A text of up to maxLength bytes, its length taken from the input.
  std::string text(size_t maxLength) {
    size_t length = below(static_cast<int>(maxLength) + 1);
    length = length < size_ - at_ ? length : size_ - at_;
    std::string taken(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return taken;
  }
  // Everything not read yet.
  std::string rest() {
    std::string taken(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
    at_ = size_;
    return taken;
  }
  // Everything not read yet, in a heap block of exactly its length, so
  // that a read past its end is a read past the block.
  std::unique_ptr<char[]> restInOwnBlock(size_t& length) {
    length = size_ - at_;
    std::unique_ptr<char[]> block(new char[length]);
    std::copy(data_ + at_, data_ + size_, block.get());
    at_ = size_;
    return block;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

#endif  // ZQ_FUZZ_FUZZINPUT_H_
