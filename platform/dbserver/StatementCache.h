// The prepared statements a session keeps for the SQL texts it runs again
// and again (a stored routine runs the same few statements on every call),
// so that each text is rewritten and compiled once rather than every time.
//
// A kept statement is only handed out while the schema is the one it was
// compiled against: the cache is told the schema version of every look-up
// and forgets everything when it changes. Each session has its own cache, on
// its own engine connection, so a statement never crosses into another
// session's transaction.
#ifndef ZQ_PLATFORM_DBSERVER_STATEMENTCACHE_H_
#define ZQ_PLATFORM_DBSERVER_STATEMENTCACHE_H_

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

  // A statement's text with its hash, worked out once for the statement's
  // take and its keep (and the look-ups of both caches of a session).
  struct Key {
    explicit Key(std::string_view t) : text(t), hash(std::hash<std::string_view>{}(t)) {}
    Key(std::string_view t, size_t h) : text(t), hash(h) {}
    std::string_view text;
    size_t hash;
  };

  // The statement kept for the text, taken out of the cache (so a statement
  // is never used twice at once); null when none is kept for it under this
  // schema version.
  std::unique_ptr<DbStatement> take(const Key& key, int64_t schemaVersion);
  // Keeps an executed statement for the next take of the same text. A
  // cache that is full starts again empty: texts that never repeat must not
  // grow it without end.
  void keep(const Key& key, std::unique_ptr<DbStatement> statement);
  // Forgets every statement (after a rollback or a failure, when what the
  // engine compiled may no longer match the schema).
  void clear() { statements_.clear(); }

  // Texts are looked up as they come, without copying them into a string,
  // and by the hash their key carries.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    size_t operator()(const Key& key) const { return key.hash; }
  };
  struct TextEqual {
    using is_transparent = void;
    bool operator()(const std::string& kept, const Key& key) const { return kept == key.text; }
    bool operator()(const Key& key, const std::string& kept) const { return kept == key.text; }
    bool operator()(const std::string& a, const std::string& b) const { return a == b; }
  };

 private:
  static constexpr size_t kMaxStatements = 256;

  // An entry whose statement is out (taken and not yet kept again) is null.
  std::unordered_map<std::string, std::unique_ptr<DbStatement>, TextHash, TextEqual> statements_;
  int64_t schemaVersion_ = -1;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_STATEMENTCACHE_H_
