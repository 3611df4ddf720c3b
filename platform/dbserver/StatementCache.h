// The prepared statements a session keeps for the SQL texts it runs again
// and again (a stored routine runs the same few statements on every call),
// so that each text is rewritten and compiled once rather than every time.
//
// A kept statement is only handed out while the schema is the one it was
// compiled against: the cache is told the schema version of every look-up
// and forgets everything when it changes. Each session has its own cache, on
// its own engine connection, so a statement never crosses into another
// session's transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dbserver/DbStatement.h"

namespace zqdb {

class StatementCache {
 public:
  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statement kept for the text, taken out of the cache (so a statement
  // is never used twice at once); null when none is kept for it under this
  // schema version.
  std::unique_ptr<DbStatement> take(std::string_view text, int64_t schemaVersion);
  // Keeps an executed statement for the next take of the same text. A
  // cache that is full starts again empty: texts that never repeat must not
  // grow it without end.
  void keep(std::string_view text, std::unique_ptr<DbStatement> statement);
  // Forgets every statement (after a rollback or a failure, when what the
  // engine compiled may no longer match the schema).
  void clear() { statements_.clear(); }

 private:
  static constexpr size_t kMaxStatements = 256;

  // Texts are looked up as they come, without copying them into a string.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  // An entry whose statement is out (taken and not yet kept again) is null.
  std::unordered_map<std::string, std::unique_ptr<DbStatement>, TextHash, std::equal_to<>> statements_;
  int64_t schemaVersion_ = -1;
};

}  // namespace zqdb
