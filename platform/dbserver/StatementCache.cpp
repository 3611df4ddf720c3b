#include "platform/dbserver/StatementCache.h"

namespace zqdb {

std::unique_ptr<DbStatement> StatementCache::take(const Key& key, int64_t schemaVersion) {
  if (schemaVersion != schemaVersion_) {
    statements_.clear();
    schemaVersion_ = schemaVersion;
    return nullptr;
  }
  auto kept = statements_.find(key);
  return kept == statements_.end() ? nullptr : std::move(kept->second);
}

void StatementCache::keep(const Key& key, std::unique_ptr<DbStatement> statement) {
  statement->cancel();
  auto kept = statements_.find(key);
  if (kept != statements_.end()) {
    kept->second = std::move(statement);
    return;
  }
  if (statements_.size() >= kMaxStatements) statements_.clear();
  statements_.emplace(key.text, std::move(statement));
}

}  // namespace zqdb
