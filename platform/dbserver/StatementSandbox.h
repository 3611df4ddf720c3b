// What a statement may do on a server, decided by the engine's authorizer as
// each statement is compiled (trigger bodies and views included).
//
// A session works inside an allow-list: it reads and writes the schema's
// tables and its own objects and reads USER, DUAL and the role views, but
// changes nothing of the server's own (users, role grants, settings, role
// views, the engine's catalogue), never reads the users' keys, attaches no
// file, sets no engine setting outside a few read-only pragmas, creates no
// virtual table and loads no extension.
//
// The administrator's connection runs its own statements freely, but there
// too a trigger or a view that a session made cannot reach the server's own
// tables: the admin program's writes must not carry a session's code into
// them.
#pragma once

#include <string>

#include "platform/dbserver/DbStatus.h"

struct sqlite3;

namespace zqdb {

class StatementSandbox {
 public:
  enum class Mode { Session, Administrator };

  explicit StatementSandbox(Mode mode) : mode_(mode) {}

  StatementSandbox(const StatementSandbox&) = delete;
  StatementSandbox& operator=(const StatementSandbox&) = delete;

  // Makes this sandbox decide every statement compiled on db from now on;
  // it must outlive db. A session's connection also loses the engine's
  // means of reaching other files or its own catalogue.
  void install(sqlite3* db);

  // The error of the engine's last call on db (a prepare when parsing): a
  // refused statement gives insufficient privileges, with what was refused
  // and why.
  DbStatus engineStatus(sqlite3* db, bool parsing);

  // One decision of the authorizer: the engine's action code, its two
  // subjects, the database name and the trigger or view the action comes
  // from (each may be null). Returns the engine's allow or deny code.
  int decide(int action, const char* first, const char* second, const char* via);

 private:
  int decideForSession(int action, const std::string& first, const std::string& second);
  int refuse(std::string reason);

  Mode mode_;
  std::string reason_;
};

}  // namespace zqdb
