#include "platform/dbserver/StatementCache.h"

namespace zqdb {

std::unique_ptr<DbStatement> StatementCache::take(std::string_view text, int64_t schemaVersion) {
  if (schemaVersion != schemaVersion_) {
    statements_.clear();
    schemaVersion_ = schemaVersion;
    return nullptr;
  }
  auto kept = statements_.find(text);
  return kept == statements_.end() ? nullptr : std::move(kept->second);
}

void StatementCache::keep(std::string_view text, std::unique_ptr<DbStatement> statement) {
  statement->cancel();
  auto kept = statements_.find(text);
  if (kept != statements_.end()) {
    kept->second = std::move(statement);
    return;
  }
  if (statements_.size() >= kMaxStatements) statements_.clear();
  statements_.emplace(text, std::move(statement));
}

}  // namespace zqdb
