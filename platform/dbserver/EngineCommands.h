// The transaction commands a session gives its engine connection over and
// over (every statement may begin a transaction, every routine call sets and
// releases a savepoint), compiled once on first use and kept for the life of
// the connection rather than compiled again on every call.
#ifndef ZQ_PLATFORM_DBSERVER_ENGINECOMMANDS_H_
#define ZQ_PLATFORM_DBSERVER_ENGINECOMMANDS_H_

#include "platform/dbserver/DbStatus.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zqdb {

enum class EngineCommand {
  kBegin,   // a transaction that reads (one that writes is zqplatform::StoreWrite's)
  kCommit,  // ends a transaction that only read
  kSavepoint,  // the savepoint that makes a routine call one unit
  kReleaseSavepoint,
  kRollbackToSavepoint,
  kCount,
};

class EngineCommands {
 public:
  explicit EngineCommands(sqlite3* db) : db_(db) {}
  ~EngineCommands();

  EngineCommands(const EngineCommands&) = delete;
  EngineCommands& operator=(const EngineCommands&) = delete;

  // Runs the command; a failure gives the engine's error.
  DbStatus run(EngineCommand command);

 private:
  sqlite3* db_;
  sqlite3_stmt* statements_[static_cast<int>(EngineCommand::kCount)] = {};
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_ENGINECOMMANDS_H_
