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
#include <string>
#include <string_view>

#include "platform/dbserver/StatementCache.h"

namespace zqdb {

class StatementKeys {
 public:
  StatementCache::Key keyOf(std::string_view text) {
    Known& known = known_[(reinterpret_cast<uintptr_t>(text.data()) >> 3) % known_.size()];
    if (known.at != text.data() || known.text != text) {
      known.at = text.data();
      known.text.assign(text);
      known.hash = StatementCache::Key(text).hash;
    }
    return StatementCache::Key(text, known.hash);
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
