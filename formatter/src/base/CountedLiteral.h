// CountedLiteral: a run of bytes with its length and data type, kept with a
// terminating NUL after the bytes so it can also be read as text.
#ifndef ZQ_FORMATTER_SRC_BASE_COUNTEDLITERAL_H_
#define ZQ_FORMATTER_SRC_BASE_COUNTEDLITERAL_H_

#include <vector>

class CountedLiteral {
 public:
  CountedLiteral() = default;
  CountedLiteral(const char* bytes, int length, int dataTypeId);

  // Replaces the bytes; a null source or a negative length gives no bytes.
  // The buffer grows when the new length exceeds its capacity.
  void set(const char* bytes, int length);

  int length() const { return length_; }
  const char* bytes() const { return buffer_.data(); }
  int dataTypeId() const { return dataTypeId_; }
  int capacity() const { return static_cast<int>(buffer_.size()) - 1; }

 private:
  std::vector<char> buffer_{'\0'};
  int length_ = 0;
  int dataTypeId_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_BASE_COUNTEDLITERAL_H_
