/*
 * Copies byte strings into owned keys, compares them with data and collects distinct ones. A key
 * whose copy fails stays empty.
 */
#include "formatter/src/base/LiteralKey.h"

#include <cstring>
#include <new>

LiteralKey::LiteralKey(const char* bytes, int length) {
  if (bytes == nullptr || length <= 0) return;
  bytes_.reset(new (std::nothrow) char[length]);
  if (bytes_ == nullptr) return;
  std::memcpy(bytes_.get(), bytes, static_cast<size_t>(length));
  // Set last, so a nonzero length guarantees that the bytes are there.
  length_ = length;
}

int LiteralKey::equals(const char* bytes, int length) const {
  if (length != length_) return 0;
  if (length_ == 0) return 1;
  return bytes != nullptr && std::memcmp(bytes, bytes_.get(), static_cast<size_t>(length_)) == 0 ? 1 : 0;
}

int LiteralKey::matchesPrefix(const char* bytes) const {
  if (length_ == 0) return 1;
  return bytes != nullptr && std::memcmp(bytes, bytes_.get(), static_cast<size_t>(length_)) == 0 ? 1 : 0;
}

void LiteralKeyList::addDistinct(const char* bytes, int length) {
  for (int i = 0; i < count(); ++i) {
    if (at(i)->equals(bytes, length)) return;
  }
  auto* key = new (std::nothrow) LiteralKey(bytes, length);
  // A negative length ends here too, since the key's own length stays 0.
  if (key != nullptr && key->length() != length) {
    delete key;  // its bytes could not be copied
    return;
  }
  // A null key is refused as well, and deleting null does nothing.
  if (!append(key)) delete key;
}
