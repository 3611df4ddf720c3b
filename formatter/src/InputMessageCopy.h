// InputMessageCopy: one input message as the caller handed it to the
// formatter: its format name and its bytes, both copied. A copy may be
// filled again with another message, reusing its storage.
#ifndef ZQ_FORMATTER_SRC_INPUTMESSAGECOPY_H_
#define ZQ_FORMATTER_SRC_INPUTMESSAGECOPY_H_

#include <string>
#include <vector>

class InputMessageCopy {
 public:
  InputMessageCopy(const char* formatName, const char* data, int length)
      : formatName_(formatName), bytes_(data, data + length) {}

  void assign(const char* formatName, const char* data, int length) {
    formatName_.assign(formatName);
    bytes_.assign(data, data + length);
  }
  // The bytes the copy holds room for.
  std::size_t capacity() const { return bytes_.capacity(); }

  const char* formatName() const { return formatName_.c_str(); }
  const char* data() const { return bytes_.data(); }
  int length() const { return static_cast<int>(bytes_.size()); }

 private:
  std::string formatName_;
  std::vector<char> bytes_;
};

#endif  // ZQ_FORMATTER_SRC_INPUTMESSAGECOPY_H_
