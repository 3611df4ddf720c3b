/*
 * Keeps a value's bytes inside the object or in a heap buffer. storage() picks the place by
 * length_ alone, so length_ must be set before bytes are written or read. The heap buffer stays
 * through shorter values and is replaced when a longer one does not fit.
 */
#include "sqlobj/SQLvalue.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

SQLvalue::SQLvalue()
    : heap_(nullptr), capacity_(0), length_(0), null_(1), type_(kSQLvalueOther), hasData_(false), inline_{} {}

SQLvalue::~SQLvalue() { std::free(heap_); }

void SQLvalue::releaseHeap() {
  std::free(heap_);
  heap_ = nullptr;
  capacity_ = 0;
}

bool SQLvalue::growHeap(int length) {
  releaseHeap();
  size_t bytes = static_cast<size_t>(length) + 1;
  heap_ = static_cast<char*>(std::malloc(bytes));
  if (heap_ == nullptr) return false;
  capacity_ = static_cast<int>(bytes);
  return true;
}

int SQLvalue::setAny(int type, const void* data, int length) {
  type_ = static_cast<unsigned char>(type);
  if (length < 0) return -1;
  // Emptied before memory is requested: growHeap() frees the old buffer first, so a failure must
  // not leave a length that points to it.
  length_ = 0;
  null_ = 1;
  hasData_ = false;
  // Strictly less, to leave room for the NUL: 25 bytes fit inside the value, 26 need a heap buffer
  // of 27.
  const bool fits = length < kInlineBytes || length < capacity_;
  if (!fits && !growHeap(length)) return -1;
  length_ = length;
  hasData_ = true;
  char* stored = const_cast<char*>(storage());
  stored[length] = '\0';
  if (length == 0 || data == nullptr) {
    std::memset(stored, 0, static_cast<size_t>(length));  // zeros, marked null
    return 0;
  }
  std::memcpy(stored, data, static_cast<size_t>(length));
  null_ = 0;
  return 0;
}

int SQLvalue::getShort(short& out) const {
  if (type_ != kSQLvalueInteger) return 0;
  int16_t value = 0;
  if (!null_ && hasData_ && length_ >= static_cast<int>(sizeof value)) std::memcpy(&value, storage(), sizeof value);
  out = value;
  return 1;
}

int SQLvalue::getText(char* buffer, int size) const {
  if (buffer == nullptr || (type_ != kSQLvalueText && type_ != kSQLvalueDate)) return 0;
  if (null_) {
    if (size < 0) {
      buffer[0] = '\0';
    } else if (size > 0) {
      std::memset(buffer, 0, static_cast<size_t>(size));
    }
    return 1;
  }
  // For a length of 6, size 3 copies 3 bytes, while sizes 9 and -1 copy all 6.
  int count = size < 0 || size > length_ ? length_ : size;
  if (count > 0 && hasData_) std::memcpy(buffer, storage(), static_cast<size_t>(count));
  // Written even for size 0, so the buffer needs at least one byte.
  buffer[count > 0 ? count : 0] = '\0';
  return 1;
}

int SQLvalue::getText(unsigned char* buffer, int size) const { return getText(reinterpret_cast<char*>(buffer), size); }

int SQLvalue::getString(char* buffer, int size) const {
  if (buffer == nullptr) return 0;
  if (null_) {
    if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
    return 1;
  }
  int count = size < 0 || size > length_ ? length_ : size;
  if (count > 0) std::memcpy(buffer, storage(), static_cast<size_t>(count));
  return 1;
}
