/*
 * Lends compiled SQLite statements by their text: borrow hands out the kept one or compiles
 * another, and giveBack tells the two apart by pointer, resetting the first and finalizing the
 * second.
 */
#include "platform/mqi/StatementPool.h"

#include <sqlite3.h>

namespace zqmq {

sqlite3_stmt* StatementPool::borrow(std::string_view sql) {
  auto found = kept_.find(sql);
  if (found != kept_.end() && !found->second.lent) {
    found->second.lent = true;
    return found->second.statement;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  // Only a text's first statement is kept; when its entry exists but is lent, the new one stays
  // outside the map.
  if (found == kept_.end()) kept_.emplace(std::string(sql), Kept{statement, true});
  return statement;
}

void StatementPool::giveBack(std::string_view sql, sqlite3_stmt* statement) {
  auto found = kept_.find(sql);
  if (found == kept_.end() || found->second.statement != statement) {
    sqlite3_finalize(statement);
    return;
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  found->second.lent = false;
}

void StatementPool::clear() {
  for (auto& [sql, kept] : kept_) sqlite3_finalize(kept.statement);
  kept_.clear();
}

}  // namespace zqmq
