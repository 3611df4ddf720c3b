#include "platform/dbserver/StatementLimits.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>

namespace zqdb {

namespace {

// How many of the engine's steps run between two looks at the clock.
constexpr int kStepsBetweenChecks = 10000;

int64_t positiveSetting(const std::function<bool(std::string_view, std::string*)>& setting, const char* name,
                        int64_t fallback) {
  std::string text;
  if (!setting(name, &text) || text.empty()) return fallback;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  return end != nullptr && *end == '\0' && value > 0 ? value : fallback;
}

}  // namespace

void StatementLimits::install(sqlite3* db, const std::function<bool(std::string_view, std::string*)>& setting) {
  timeMs_ = positiveSetting(setting, kTimeSetting, kDefaultTimeMs);
  valueBytes_ = positiveSetting(setting, kValueSetting, kDefaultValueBytes);
  if (valueBytes_ > INT_MAX) valueBytes_ = INT_MAX;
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
