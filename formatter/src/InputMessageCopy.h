// InputMessageCopy: one input message as the caller handed it to the
// formatter: its format name and its bytes, both copied. A copy may be
// filled again with another message, reusing its storage.
#ifndef ZQ_FORMATTER_SRC_INPUTMESSAGECOPY_H_
#define ZQ_FORMATTER_SRC_INPUTMESSAGECOPY_H_

#include <cstddef>
#include <cstring>
#include <vector>

class InputMessageCopy {
 public:
  InputMessageCopy() = default;
  InputMessageCopy(const char* formatName, const char* data, int length) { assign(formatName, data, length); }

  void assign(const char* formatName, const char* data, int length) {
    // The name with its NUL, copied as the bytes are: a copy filled again
    // mostly has the room for both already.
    formatName_.assign(formatName, formatName + std::strlen(formatName) + 1);
    bytes_.assign(data, data + length);
  }
  // Frees the room for the bytes when it is larger than `largest`, so that
  // one large message does not pin its memory in a copy kept for the next.
  void shrinkTo(std::size_t largest) {
    if (bytes_.capacity() > largest) std::vector<char>().swap(bytes_);
  }
  // The bytes the copy holds room for.
  std::size_t capacity() const { return bytes_.capacity(); }

  const char* formatName() const { return formatName_.data(); }
  // Never null, also for an empty message: a parse tells an empty value
  // from an absent one by its pointer, so the same bytes must not parse
  // differently by whether the copy's room was ever allocated.
  const char* data() const { return bytes_.empty() ? kNoBytes : bytes_.data(); }
  int length() const { return static_cast<int>(bytes_.size()); }

 private:
  static constexpr char kNoBytes[1] = {};
  std::vector<char> formatName_;
  std::vector<char> bytes_;
};

#endif  // ZQ_FORMATTER_SRC_INPUTMESSAGECOPY_H_
