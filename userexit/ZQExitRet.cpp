/*
 * Builds, copies and releases the result record of an exit routine. The other constructors and the
 * factories go through the private one, which sets both pointers to null, so each pointer is from
 * then on either null or a malloc buffer that this record owns. copyBytes() and setError() are the
 * two places that allocate, and both replace a pointer only once the new memory is there.
 */
#include "userexit/ZQExitRet.h"

#include <cstdlib>
#include <cstring>

ZQExitRet::ZQExitRet(Kind kind, int32_t status)
    : kind_(kind),
      status_(status),
      long_(0),
      double_(0),
      bytes_(nullptr),
      length_(0),
      message_(nullptr),
      messageCapacity_(0) {}

ZQExitRet::ZQExitRet() : ZQExitRet(kNoValue, 0) {}

ZQExitRet::ZQExitRet(const char* bytes, int32_t length, int32_t status) : ZQExitRet(kBytes, status) {
  // Running out of memory ends like bad arguments: status 1, null bytes and length 0, whatever
  // status was passed in.
  if (bytes == nullptr || length < 0 || !copyBytes(bytes, length)) status_ = 1;
}

ZQExitRet ZQExitRet::fromLong(long value, int32_t status) {
  ZQExitRet result(kLong, status);
  result.long_ = value;
  return result;
}

ZQExitRet ZQExitRet::fromDouble(double value, int32_t status) {
  ZQExitRet result(kDouble, status);
  result.double_ = value;
  return result;
}

ZQExitRet::ZQExitRet(const ZQExitRet& source) : ZQExitRet(kNoValue, source.status_) {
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
  // A message enters a record only through setError(), which leaves no status 0 behind. The status
  // repeated here is therefore non-zero and cannot turn a copy that lost its bytes back into a
  // success.
  if (source.message_ != nullptr) setError(source.status_, source.message_);
}

ZQExitRet::~ZQExitRet() {
  if (kind_ == kBytes) std::free(bytes_);
  std::free(message_);
}

bool ZQExitRet::copyBytes(const char* bytes, int32_t length) {
  // One byte at least, so that an empty result still has a buffer.
  char* copy = static_cast<char*>(std::malloc(length > 0 ? static_cast<size_t>(length) : 1));
  if (copy == nullptr) return false;
  if (length > 0) std::memcpy(copy, bytes, static_cast<size_t>(length));
  bytes_ = copy;
  length_ = length;
  return true;
}

void ZQExitRet::setError(int32_t status, const char* message) {
  status_ = status != 0 ? status : -1;
  if (message == nullptr) return;
  size_t needed = std::strlen(message) + 1;
  if (needed > UINT32_MAX) return;  // the capacity is a 32-bit count
  if (message_ == nullptr || needed > messageCapacity_) {
    char* buffer = static_cast<char*>(std::malloc(needed));
    if (buffer == nullptr) return;
    // The old text is released only after the new buffer exists, so when memory runs out the
    // record keeps its earlier message together with the new status.
    std::free(message_);
    message_ = buffer;
    messageCapacity_ = static_cast<uint32_t>(needed);
  }
  std::memcpy(message_, message, needed);
}
