/*
 * Allocates, fills and frees the two fixed-size texts of a parameter, each with one extra byte for
 * the NUL.
 */
#include "formatter/src/types/NameValuePair.h"

#include <cstring>

namespace {

char* newEmptyText() {
  char* text = new char[NameValuePair::kMaxLength + 1];
  text[0] = '\0';
  return text;
}

void copyBounded(char* target, const char* source) {
  if (target == nullptr || source == nullptr) return;
  // strnlen cuts a longer source at 32 characters.
  std::size_t n = strnlen(source, NameValuePair::kMaxLength);
  std::memcpy(target, source, n);
  target[n] = '\0';
}

}  // namespace

NameValuePair::NameValuePair() : name_(newEmptyText()), value_(newEmptyText()), maxLength_(kMaxLength) {}

NameValuePair::~NameValuePair() { release(); }

void NameValuePair::set(const char* name, const char* value) {
  copyBounded(name_, name);
  copyBounded(value_, value);
}

void NameValuePair::release() {
  delete[] name_;
  delete[] value_;
  // Null pointers let the destructor call release() again without a double delete.
  name_ = nullptr;
  value_ = nullptr;
}
