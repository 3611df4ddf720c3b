// InputMessageCopy: one input message as the caller handed it to the
// formatter: its format name and its bytes, both copied.
#ifndef FORMATTER_SRC_INPUTMESSAGECOPY_H_
#define FORMATTER_SRC_INPUTMESSAGECOPY_H_

#include <string>
#include <vector>

class InputMessageCopy {
 public:
  InputMessageCopy(const char* formatName, const char* data, int length)
      : formatName_(formatName), bytes_(data, data + length) {}

  const char* formatName() const { return formatName_.c_str(); }
  const char* data() const { return bytes_.data(); }
  int length() const { return static_cast<int>(bytes_.size()); }

 private:
  std::string formatName_;
  std::vector<char> bytes_;
};

#endif  // FORMATTER_SRC_INPUTMESSAGECOPY_H_
