// LiteralKey: a counted byte string used as a search key, such as the
// leading literal of a component format, by which a tagged compound message
// finds where its components begin.
#ifndef ZQ_FORMATTER_SRC_BASE_LITERALKEY_H_
#define ZQ_FORMATTER_SRC_BASE_LITERALKEY_H_

#include <memory>

#include "formatter/src/base/PointerList.h"

class LiteralKey {
 public:
  // Copies length bytes (none for a length of 0 or less).
  LiteralKey(const char* bytes, int length);

  LiteralKey(const LiteralKey&) = delete;
  LiteralKey& operator=(const LiteralKey&) = delete;

  // 1 when the length and the bytes are the key's.
  int equals(const char* bytes, int length) const;
  // 1 when the data starts with the key; the caller makes sure length()
  // bytes are there.
  int matchesPrefix(const char* bytes) const;

  const char* bytes() const { return bytes_.get(); }
  int length() const { return length_; }

 private:
  std::unique_ptr<char[]> bytes_;
  int length_ = 0;
};

// The owning list that collects distinct keys.
class LiteralKeyList : public PointerList<LiteralKey> {
 public:
  static constexpr int kInitialCapacity = 20;

  LiteralKeyList() : PointerList<LiteralKey>(kInitialCapacity, kDoubled, 1) {}

  // Appends a copy of the bytes unless a key equal to them is there
  // already; memory exhaustion leaves the list unchanged.
  void addDistinct(const char* bytes, int length);
};

#endif  // ZQ_FORMATTER_SRC_BASE_LITERALKEY_H_
