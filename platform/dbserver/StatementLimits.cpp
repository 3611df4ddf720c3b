#include "platform/dbserver/StatementLimits.h"

#include <sqlite3.h>

namespace zqdb {

namespace {

// How many of the engine's steps run between two looks at the clock.
constexpr int kStepsBetweenChecks = 10000;

int64_t limitSetting(const std::function<bool(std::string_view, std::string*)>& setting, const ServerSetting& limit,
                     int64_t fallback) {
  std::string text;
  int64_t value = fallback;
  return setting(limit.name, &text) && readWholeNumber(limit, text, &value) ? value : fallback;
}

}  // namespace

void StatementLimits::install(sqlite3* db, const std::function<bool(std::string_view, std::string*)>& setting) {
  timeMs_ = limitSetting(setting, settings::kStatementTimeLimitMs, kDefaultTimeMs);
  valueBytes_ = limitSetting(setting, settings::kStatementValueLimitBytes, kDefaultValueBytes);
  // The engine keeps its own ceiling: the limit in force is the lower one.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, static_cast<int>(valueBytes_));
  valueBytes_ = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1);
  sqlite3_progress_handler(db, kStepsBetweenChecks, onProgress, this);
}

void StatementLimits::beginStep() {
  if (depth_++ == 0) deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeMs_);
}

int StatementLimits::onProgress(void* limits) {
  auto* self = static_cast<StatementLimits*>(limits);
  // The engine's own work outside a statement's step (a commit, a schema
  // read) is not timed.
  if (self->depth_ <= 0 || std::chrono::steady_clock::now() < self->deadline_) return 0;
  self->timedOut_ = true;
  return 1;
}

bool StatementLimits::limitReached(sqlite3* db, DbStatus* status) {
  const int rc = sqlite3_errcode(db);
  const bool timedOut = timedOut_;
  timedOut_ = false;
  if (rc == SQLITE_INTERRUPT && timedOut) {
    *status =
        DbStatus::error(kTimeLimitReached, "the statement ran past the session's limit of " + std::to_string(timeMs_) +
                                               " ms (server setting " + kTimeSetting + ")");
    return true;
  }
  if (rc == SQLITE_TOOBIG) {
    *status = DbStatus::error(kValueTooLarge, "a value, row or statement is larger than the session's limit of " +
                                                  std::to_string(valueBytes_) + " bytes (server setting " +
                                                  kValueSetting + ")");
    return true;
  }
  return false;
}

}  // namespace zqdb
