/*
 * Compiles each fixed transaction command the first time it is asked for and steps the same
 * statement again on later calls. The statements belong to this object, so it must be destroyed
 * before its connection is closed: sqlite3_close refuses a connection that still has unfinalized
 * statements.
 */
#include "platform/dbserver/EngineCommands.h"

#include <sqlite3.h>

#include "platform/dbserver/SqliteSupport.h"

namespace zqdb {

namespace {

// Indexed by EngineCommand, so the order must follow the enum; the assert below catches a
// differing count, not two swapped entries.
const char* const kCommandText[] = {
    "BEGIN",
    "COMMIT",
    "SAVEPOINT zq_routine",
    "RELEASE zq_routine",
    "ROLLBACK TO zq_routine",
};
static_assert(sizeof kCommandText / sizeof kCommandText[0] == static_cast<size_t>(EngineCommand::kCount));

}  // namespace

EngineCommands::~EngineCommands() {
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
}

DbStatus EngineCommands::run(EngineCommand command) {
  sqlite3_stmt*& statement = statements_[static_cast<int>(command)];
  if (statement == nullptr) {
    int rc = sqlite3_prepare_v2(db_, kCommandText[static_cast<int>(command)], -1, &statement, nullptr);
    // A failed prepare leaves the slot null, so the next call compiles again.
    if (rc != SQLITE_OK) return statusFromEngine(db_, sqlite3_extended_errcode(db_), false);
  }
  int rc = sqlite3_step(statement);
  DbStatus status =
      rc == SQLITE_DONE ? DbStatus::success() : statusFromEngine(db_, sqlite3_extended_errcode(db_), false);
  // The reset makes the statement ready for its next step; the status is taken first, from the
  // error the step left.
  sqlite3_reset(statement);
  return status;
}

}  // namespace zqdb
