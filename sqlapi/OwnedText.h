// Connect data that a session keeps: owned copies of C strings, and the
// wiping of a password before its memory goes back.
#ifndef ZQ_SQLAPI_OWNEDTEXT_H_
#define ZQ_SQLAPI_OWNEDTEXT_H_

#include <cstring>
#include <memory>
#include <new>

// A copy of the text, or null for null (or when memory runs out).
inline std::unique_ptr<char[]> copyOwnedText(const char* text) {
  if (text == nullptr) return nullptr;
  size_t size = std::strlen(text) + 1;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
  if (copy != nullptr) std::memcpy(copy.get(), text, size);
  return copy;
}

// Overwrites the text, then frees it.
inline void wipeOwnedText(std::unique_ptr<char[]>& text) {
  if (text == nullptr) return;
  volatile char* p = text.get();
  while (*p != '\0') *p++ = '\0';
  text.reset();
}

#endif  // ZQ_SQLAPI_OWNEDTEXT_H_
