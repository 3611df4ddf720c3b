// OutputBuffer: the finished bytes of one output message, as the client
// reads them from its output message group.
#ifndef FORMATTER_SRC_OUTPUTBUFFER_H_
#define FORMATTER_SRC_OUTPUTBUFFER_H_

#include <cstdint>

class OutputBuffer {
 public:
  // Takes the bytes (a new[] buffer of at least length bytes).
  OutputBuffer(char* data, int32_t length) : data_(data), length_(length) {}
  ~OutputBuffer() { delete[] data_; }

  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  const char* data() const { return data_; }
  int32_t length() const { return length_; }

 private:
  char* data_;
  int32_t length_;
};

#endif  // FORMATTER_SRC_OUTPUTBUFFER_H_
