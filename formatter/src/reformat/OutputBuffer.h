// OutputBuffer: the finished bytes of one output message, as the client
// reads them from its output message group.
//
// A reformat writes its message straight into the buffer, which grows as
// the bytes come; a group kept across a reset hands its buffer to the next
// message, so that a caller reformatting message after message writes into
// memory it already has.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_OUTPUTBUFFER_H_
#define ZQ_FORMATTER_SRC_REFORMAT_OUTPUTBUFFER_H_

#include <cstdint>
#include <memory>

class OutputBuffer {
 public:
  // Empty: no bytes, no memory.
  OutputBuffer() = default;
  // Takes the bytes (a new[] buffer of at least length bytes).
  OutputBuffer(char* data, int32_t length) : bytes_(data), capacity_(length), length_(length) {}

  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  const char* data() const { return bytes_.get(); }
  int32_t length() const { return length_; }
  int32_t capacity() const { return capacity_; }

  // Room for at least size bytes, the bytes written so far (length())
  // kept: where to write, or null when there is no memory for it (the
  // buffer is then as it was).
  char* room(int32_t size) { return size <= capacity_ ? bytes_.get() : grow(size); }
  void setLength(int32_t length) { length_ = length; }

 private:
  char* grow(int32_t size);

  std::unique_ptr<char[]> bytes_;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_OUTPUTBUFFER_H_
