// The limits each statement of a session runs under, so that no statement
// holds the server (and the write lock with it) or its memory without end:
// a time limit on each step of a statement and a limit on the size of any
// value, row or statement text. Both are server settings, read at log-on:
//   STATEMENT_TIME_LIMIT_MS      milliseconds one step may run (default 60 s)
//   STATEMENT_VALUE_LIMIT_BYTES  bytes of the largest value (default 256 MB,
//                                above every message the queues take)
// A statement that reaches a limit fails with an error naming it; a write
// it was making is undone. The administrator's connection has no limits.
#ifndef ZQ_PLATFORM_DBSERVER_STATEMENTLIMITS_H_
#define ZQ_PLATFORM_DBSERVER_STATEMENTLIMITS_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/ServerSettings.h"

struct sqlite3;

namespace zqdb {

class StatementLimits {
 public:
  static constexpr const char* kTimeSetting = settings::kStatementTimeLimitMs.name;
  static constexpr const char* kValueSetting = settings::kStatementValueLimitBytes.name;
  static constexpr int64_t kDefaultTimeMs = 60000;
  static constexpr int64_t kDefaultValueBytes = 256LL << 20;

  // Reads the limits through `setting` (a value their settings' form does
  // not take leaves the default) and applies them to db, which this object
  // must outlive.
  void install(sqlite3* db, const std::function<bool(std::string_view, std::string*)>& setting);

  // A statement's step begins and ends; the clock runs from the outermost.
  void beginStep();
  void endStep() { --depth_; }

  // When the engine's last error on db came from a limit: true, with the
  // status that names it.
  bool limitReached(sqlite3* db, DbStatus* status);

  int64_t timeMs() const { return timeMs_; }
  int64_t valueBytes() const { return valueBytes_; }

 private:
  static int onProgress(void* limits);

  int64_t timeMs_ = kDefaultTimeMs;
  int64_t valueBytes_ = kDefaultValueBytes;
  std::chrono::steady_clock::time_point deadline_;
  int depth_ = 0;
  bool timedOut_ = false;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_STATEMENTLIMITS_H_
