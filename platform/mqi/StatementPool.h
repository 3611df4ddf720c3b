// A pool of the prepared statements of one connection to a manager's file,
// by their text. Every client call runs a handful of short statements; pooled,
// they are compiled once per connection instead of once per call, which was
// most of a put's or a get's own work. Only the manager's own texts, a fixed
// few, are ever pooled, so the pool needs no bound.
//
// A statement is lent to one user at a time and comes back reset, its values
// unbound, so that it holds no read of the file open between calls. A second
// user of the same text while the first still has it gets a statement of its
// own, made for that use only. The database library compiles a kept statement
// again by itself when the file's schema has changed, as when another process
// brings an older file up to date. Like its connection, a pool is used by one
// thread at a time.
#ifndef ZQ_PLATFORM_MQI_STATEMENTPOOL_H_
#define ZQ_PLATFORM_MQI_STATEMENTPOOL_H_

#include <map>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zqmq {

class StatementPool {
 public:
  explicit StatementPool(sqlite3* db) : db_(db) {}
  ~StatementPool() { clear(); }
  StatementPool(const StatementPool&) = delete;
  StatementPool& operator=(const StatementPool&) = delete;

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

#endif  // ZQ_PLATFORM_MQI_STATEMENTPOOL_H_
