/*
 * Stores owned format pointers in an array that doubles when full, and deletes them with the list.
 * A search by name remembers its hit for find() to try first, so remove() has to keep that memory
 * valid.
 */
#include "formatter/src/model/FormatList.h"

#include <algorithm>
#include <new>

// If this allocation fails, capacity 0 makes the first append try again through grow().
FormatList::FormatList()
    : formats_(new (std::nothrow) Format*[kInitialCapacity]()), capacity_(formats_ != nullptr ? kInitialCapacity : 0) {}

FormatList::~FormatList() {
  for (int i = 0; i < count_; ++i) delete formats_[i];
  delete[] formats_;
}

int FormatList::grow() {
  const int capacity = capacity_ > 0 ? capacity_ * 2 : kInitialCapacity;
  Format** grown = new (std::nothrow) Format*[capacity]();
  if (grown == nullptr) return 0;
  // Only the pointers move, so formats handed out earlier stay valid.
  std::copy(formats_, formats_ + count_, grown);
  delete[] formats_;
  formats_ = grown;
  capacity_ = capacity;
  return capacity;
}

int FormatList::append(Format* format) {
  if (format == nullptr) return 0;
  if (count_ == capacity_ && grow() == 0) return 0;
  formats_[count_++] = format;
  return 1;
}

Format* FormatList::at(int i) const {
  if (i < 0 || i >= count_) return nullptr;
  return formats_[i];
}

Format* FormatList::search(const char* name) const {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < count_; ++i) {
    if (sameName(formats_[i], name)) return lastFound_ = formats_[i];
  }
  return nullptr;
}

Format* FormatList::findById(int32_t id) const {
  for (int i = 0; i < count_; ++i) {
    if (formats_[i]->id() == id) return formats_[i];
  }
  return nullptr;
}

int FormatList::remove(Format* format) {
  Format** end = formats_ + count_;
  Format** found = std::find(formats_, end, format);
  if (found == end || format == nullptr) return 0;
  // Otherwise find() could return a format that its new owner has already deleted.
  if (format == lastFound_) lastFound_ = nullptr;
  // Closing the gap keeps the stored order, on which the first match by name or id depends.
  std::copy(found + 1, end, found);
  formats_[--count_] = nullptr;
  return 1;
}
