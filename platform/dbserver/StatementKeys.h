// The cache keys of a session's statement texts. A stored routine hands the
// same few texts from the same places on every call: the hash of each is
// remembered by where its text lies, and found again by comparing the text
// with the copy kept beside it, which costs a fraction of hashing it again.
// A text compared unequal is hashed afresh, so a place whose text has
// changed can never lend its old hash to the new text.
#ifndef ZQ_PLATFORM_DBSERVER_STATEMENTKEYS_H_
#define ZQ_PLATFORM_DBSERVER_STATEMENTKEYS_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zqdb {

// A statement's text with its hash, worked out once for the statement's
// take and its keep.
struct StatementKey {
  explicit StatementKey(std::string_view t) : text(t), hash(std::hash<std::string_view>{}(t)) {}
  StatementKey(std::string_view t, size_t h) : text(t), hash(h) {}
  std::string_view text;
  size_t hash;
};

class StatementKeys {
 public:
  StatementKey keyOf(std::string_view text) {
    Known& known = known_[(reinterpret_cast<uintptr_t>(text.data()) >> 3) % known_.size()];
    if (known.at != text.data() || known.text != text) {
      known.at = text.data();
      known.text.assign(text);
      known.hash = StatementKey(text).hash;
    }
    return StatementKey(text, known.hash);
  }

 private:
  struct Known {
    const char* at = nullptr;
    std::string text;
    size_t hash = 0;
  };
  std::array<Known, 16> known_;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_STATEMENTKEYS_H_
