#include "sqlobj/SQLvalue.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

SQLvalue::SQLvalue() : data_(nullptr), length_(0), null_(1), type_(kSQLvalueOther) {}

SQLvalue::~SQLvalue() { release(); }

void SQLvalue::release() {
  std::free(data_);
  data_ = nullptr;
  length_ = 0;
  null_ = 1;
}

int SQLvalue::set(int type, const void* data, int length) {
  type_ = static_cast<unsigned char>(type);
  if (length < 0) return -1;
  release();
  size_t bytes = static_cast<size_t>(length) + 1;
  data_ = static_cast<char*>(std::calloc(bytes, 1));
  if (data_ == nullptr) return -1;
  length_ = length;
  if (length == 0 || data == nullptr) return 0;  // zeros, marked null
  std::memcpy(data_, data, static_cast<size_t>(length));
  null_ = 0;
  return 0;
}

int SQLvalue::getInt(int& out) const {
  if (type_ != kSQLvalueInteger) return 0;
  out = 0;
  if (null_) return 1;
  // An integer is always stored as 4 bytes; anything else is not read.
  if (length_ != static_cast<int>(sizeof(int32_t))) return 0;
  int32_t value;
  std::memcpy(&value, data_, sizeof value);
  out = value;
  return 1;
}

int SQLvalue::getShort(short& out) const {
  if (type_ != kSQLvalueInteger) return 0;
  int16_t value = 0;
  if (!null_ && data_ != nullptr && length_ >= static_cast<int>(sizeof value)) std::memcpy(&value, data_, sizeof value);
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
  int count = size < 0 || size > length_ ? length_ : size;
  if (count > 0 && data_ != nullptr) std::memcpy(buffer, data_, static_cast<size_t>(count));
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
  if (count > 0) std::memcpy(buffer, data_, static_cast<size_t>(count));
  return 1;
}
