// MessageBuffer: a page's current message as raw bytes, and its rendering
// in one of the four display modes of the message field.
//
// The bytes are what the libraries get; the display text is for the eye
// only. The length is always explicit: a message of 0 bytes is empty, and
// NUL bytes inside a message are kept.
//
//   raw     the bytes as they are (a text field shows them up to a NUL)
//   ascii   printable ASCII as itself, other bytes as escapes: \CR, \LF,
//           \1B, \80 ..., every run of escapes inside one pair of brackets
//   ebcdic  the bytes read as EBCDIC code page 037, shown in ISO 8859-1,
//           with the same escapes for bytes that have no plain character
//   hex     every byte as \XX, without brackets
#ifndef ZQ_TESTTOOL_CORE_MESSAGEBUFFER_H_
#define ZQ_TESTTOOL_CORE_MESSAGEBUFFER_H_

#include <string>
#include <string_view>

enum DisplayMode { kDisplayRaw = 0, kDisplayAscii = 1, kDisplayEbcdic = 2, kDisplayHex = 3 };

class MessageBuffer {
 public:
  MessageBuffer() = default;
  explicit MessageBuffer(std::string_view bytes) : data_(bytes) {}

  void setMessageData(std::string_view bytes) { data_.assign(bytes.data(), bytes.size()); }

  const std::string& bytes() const { return data_; }
  int length() const { return static_cast<int>(data_.size()); }
  bool empty() const { return data_.empty(); }

  // The message rendered in `mode` (any mode other than 0 to 2 is hex), as
  // 8-bit ISO 8859-1 text. Valid until the next call.
  const std::string& displayText(int mode);

 private:
  std::string data_;
  std::string display_;
};

// The rendering alone, for callers that keep no buffer.
std::string RenderMessage(std::string_view bytes, int mode);

#endif  // ZQ_TESTTOOL_CORE_MESSAGEBUFFER_H_
