/*
 * Stores bytes behind a NUL in a buffer that never shrinks.
 */
#include "formatter/src/base/CountedLiteral.h"

#include <cstring>

CountedLiteral::CountedLiteral(const char* bytes, int length, int dataTypeId) : dataTypeId_(dataTypeId) {
  set(bytes, length);
}

void CountedLiteral::set(const char* bytes, int length) {
  if (bytes == nullptr || length < 0) length = 0;
  // capacity() excludes the NUL: 5 bytes set on a fresh buffer resize it to 6.
  if (length > capacity()) buffer_.resize(static_cast<size_t>(length) + 1);
  if (length > 0) std::memcpy(buffer_.data(), bytes, static_cast<size_t>(length));
  buffer_[length] = '\0';
  length_ = length;
}
