// The prepared statements of one connection to a manager's file, kept by
// their text. Every client call runs a handful of short statements; kept, they
// are compiled once per connection instead of once per call, which was most of
// a put's or a get's own work.
//
// A statement is lent to one user at a time and comes back reset, its values
// unbound, so that it holds no read of the file open between calls. A second
// user of the same text while the first still has it gets a statement of its
// own, made for that use only. The database library compiles a kept statement
// again by itself when the file's schema has changed, as when another process
// brings an older file up to date. Like its connection, a cache is used by one
// thread at a time.
#ifndef ZQ_PLATFORM_MQI_STATEMENTCACHE_H_
#define ZQ_PLATFORM_MQI_STATEMENTCACHE_H_

#include <map>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zqmq {

class StatementCache {
 public:
  explicit StatementCache(sqlite3* db) : db_(db) {}
  ~StatementCache() { clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statement for sql, lent until given back; null when sql cannot be
  // prepared.
  sqlite3_stmt* borrow(std::string_view sql);
  // Takes back a statement that borrow lent for sql.
  void giveBack(std::string_view sql, sqlite3_stmt* statement);
  // Finalizes every kept statement; none may be lent.
  void clear();

 private:
  struct Kept {
    sqlite3_stmt* statement = nullptr;
    bool lent = false;
  };

  sqlite3* db_;
  std::map<std::string, Kept, std::less<>> kept_;
};

}  // namespace zqmq

#endif  // ZQ_PLATFORM_MQI_STATEMENTCACHE_H_
