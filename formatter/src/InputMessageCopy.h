// InputMessageCopy: one input message as the caller handed it to the
// formatter: its format name and its bytes, both copied. A copy may be
// filled again with another message, reusing its storage.
#ifndef ZQ_FORMATTER_SRC_INPUTMESSAGECOPY_H_
#define ZQ_FORMATTER_SRC_INPUTMESSAGECOPY_H_

#include <cstring>
#include <vector>

class InputMessageCopy {
 public:
  InputMessageCopy(const char* formatName, const char* data, int length) { assign(formatName, data, length); }

  void assign(const char* formatName, const char* data, int length) {
    // The name with its NUL, copied as the bytes are: a copy filled again
    // mostly has the room for both already.
    formatName_.assign(formatName, formatName + std::strlen(formatName) + 1);
    bytes_.assign(data, data + length);
  }
  // The bytes the copy holds room for.
  std::size_t capacity() const { return bytes_.capacity(); }

  const char* formatName() const { return formatName_.data(); }
  const char* data() const { return bytes_.data(); }
  int length() const { return static_cast<int>(bytes_.size()); }

 private:
  std::vector<char> formatName_;
  std::vector<char> bytes_;
};

#endif  // ZQ_FORMATTER_SRC_INPUTMESSAGECOPY_H_
