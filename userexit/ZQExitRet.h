// ZQExitRet: the result an exit routine hands back to the formatter.
//
// An exit returns a long, a double or a run of bytes, with a status (0 is
// success) and, on failure, an optional message. The record is returned by
// value from the user-exit library and copied and destroyed by the formatter,
// so its byte data and message are allocated in one library and freed in the
// other. Both sides therefore allocate and free them with the C library's
// malloc and free, which every library of the process shares:
//   - the bytes (kind 3) and the message are made with malloc by the record's
//     own members and released with free by its destructor;
//   - nobody else frees or replaces them; a caller that wants to keep the
//     data copies it (copy constructor) before the record is destroyed.
// Copy assignment is refused so that two records never own one buffer.
//
// The members are defined here, inline, so that every library that makes or
// reads a record (the formatter, the shipped exit library, an exit library a
// user builds against the installed header) carries its own copy and none
// depends on another to export them.
#ifndef ZQ_USEREXIT_ZQEXITRET_H_
#define ZQ_USEREXIT_ZQEXITRET_H_

#include <cstdint>
#include <cstdlib>
#include <cstring>

class ZQExitRet {
 public:
  enum Kind : int32_t { kNoValue = 0, kLong = 1, kDouble = 2, kBytes = 3 };

  // No value: kind 0, status 0.
  ZQExitRet();
  // Bytes (kind 3): a new buffer holding exactly `length` bytes of `bytes`
  // (no NUL is added or needed). Null bytes or a negative length give no data,
  // length 0 and status 1.
  ZQExitRet(const char* bytes, int32_t length, int32_t status);
  static ZQExitRet fromLong(long value, int32_t status);
  static ZQExitRet fromDouble(double value, int32_t status);

  // Copies the kind, status and value (kind 3: the bytes into a new buffer).
  // A message is copied through setError, so a copy that carries a message
  // always has a non-zero status.
  ZQExitRet(const ZQExitRet& source);
  ZQExitRet& operator=(const ZQExitRet&) = delete;
  // Frees the bytes of kind 3 and the message.
  ~ZQExitRet();

  // Marks the record failed: `status`, or -1 when status is 0. A non-null
  // message is copied into the record's message buffer, which is made (or
  // replaced by a larger one) when the text does not fit.
  void setError(int32_t status, const char* message);

  int32_t kind() const { return kind_; }
  int32_t status() const { return status_; }
  long longValue() const { return long_; }
  double doubleValue() const { return double_; }
  // Kind 3 only: the bytes (null when there are none) and their number.
  const char* bytes() const { return bytes_; }
  int32_t length() const { return length_; }
  // The failure text, or null.
  const char* message() const { return message_; }
  uint32_t messageCapacity() const { return messageCapacity_; }

 private:
  ZQExitRet(Kind kind, int32_t status);
  // Takes a copy of `length` bytes; false (no data) when memory runs out.
  bool copyBytes(const char* bytes, int32_t length);

  int32_t kind_;
  int32_t status_;
  long long_;
  double double_;
  char* bytes_;
  int32_t length_;
  char* message_;
  uint32_t messageCapacity_;
};

inline ZQExitRet::ZQExitRet(Kind kind, int32_t status)
    : kind_(kind),
      status_(status),
      long_(0),
      double_(0),
      bytes_(nullptr),
      length_(0),
      message_(nullptr),
      messageCapacity_(0) {}

inline ZQExitRet::ZQExitRet() : ZQExitRet(kNoValue, 0) {}

inline ZQExitRet::ZQExitRet(const char* bytes, int32_t length, int32_t status) : ZQExitRet(kBytes, status) {
  if (bytes == nullptr || length < 0 || !copyBytes(bytes, length)) status_ = 1;
}

inline ZQExitRet ZQExitRet::fromLong(long value, int32_t status) {
  ZQExitRet result(kLong, status);
  result.long_ = value;
  return result;
}

inline ZQExitRet ZQExitRet::fromDouble(double value, int32_t status) {
  ZQExitRet result(kDouble, status);
  result.double_ = value;
  return result;
}

inline ZQExitRet::ZQExitRet(const ZQExitRet& source) : ZQExitRet(kNoValue, source.status_) {
  kind_ = source.kind_;
  switch (kind_) {
    case kLong:
      long_ = source.long_;
      break;
    case kDouble:
      double_ = source.double_;
      break;
    case kBytes:
      // A copy that lost its data must not pass for a successful one.
      if (source.bytes_ != nullptr && !copyBytes(source.bytes_, source.length_) && status_ == 0) status_ = -1;
      break;
    default:
      break;
  }
  if (source.message_ != nullptr) setError(source.status_, source.message_);
}

inline ZQExitRet::~ZQExitRet() {
  if (kind_ == kBytes) std::free(bytes_);
  std::free(message_);
}

inline bool ZQExitRet::copyBytes(const char* bytes, int32_t length) {
  // One byte at least, so that an empty result still has a buffer.
  char* copy = static_cast<char*>(std::malloc(length > 0 ? static_cast<size_t>(length) : 1));
  if (copy == nullptr) return false;
  if (length > 0) std::memcpy(copy, bytes, static_cast<size_t>(length));
  bytes_ = copy;
  length_ = length;
  return true;
}

inline void ZQExitRet::setError(int32_t status, const char* message) {
  status_ = status != 0 ? status : -1;
  if (message == nullptr) return;
  size_t needed = std::strlen(message) + 1;
  if (needed > UINT32_MAX) return;  // the capacity is a 32-bit count
  if (message_ == nullptr || needed > messageCapacity_) {
    char* buffer = static_cast<char*>(std::malloc(needed));
    if (buffer == nullptr) return;
    std::free(message_);
    message_ = buffer;
    messageCapacity_ = static_cast<uint32_t>(needed);
  }
  std::memcpy(message_, message, needed);
}

#endif  // ZQ_USEREXIT_ZQEXITRET_H_
