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
// The schema's tables, indexes, views and triggers (what the administrator
// installed) are the sessions' to read and write row by row, never to
// create, alter, drop or put a trigger on, and no object of a session, a
// temporary one included, takes one of their names: a statement that names
// a schema table must find the schema's. A session's own triggers and views
// are temporary, so none of them runs in another user's statement, and no
// foreign key joins a session's table to a schema table in either
// direction: the engine checks a foreign key, and runs its actions, in
// every statement that writes either end of it, so a session's key would
// decide (and could fail) other users' writes on the schema's tables.
//
// The administrator's connection runs its own statements freely, but there
// too a trigger or a view that a session made cannot reach the server's own
// tables: the admin program's writes must not carry a session's code into
// them.
#ifndef ZQ_PLATFORM_DBSERVER_STATEMENTSANDBOX_H_
#define ZQ_PLATFORM_DBSERVER_STATEMENTSANDBOX_H_

#include <set>
#include <string>
#include <utility>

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

  // While set, what the connection compiles is its own bookkeeping (the
  // free pages its disk reserve counts), not a session's statement, and
  // passes unchecked. Set it only around such a statement's compilation.
  void setOwnStatement(bool own) { ownStatement_ = own; }
  bool ownStatement() const { return ownStatement_; }

  // The names (upper case) of what the schema installed, which a session
  // reads again whenever the schema may have changed. A server whose file
  // holds no list yet (one made before the list was kept, which the session
  // could not give one) leaves the schema unknown: every shape change of a
  // session is refused then, as any object might be the schema's.
  void setSchemaObjects(std::set<std::string> upperNames) {
    schemaObjects_ = std::move(upperNames);
    schemaKnown_ = true;
  }
  void setSchemaUnknown() {
    schemaObjects_.clear();
    schemaKnown_ = false;
  }

  // The table a session's statement makes or alters, as the engine named it
  // while compiling the statement (empty name for any other statement).
  // Taken once per compilation: take it before compiling to forget an
  // earlier one, and after to learn this one's.
  struct ShapedTable {
    std::string database;  // as the engine names it: main or temp
    std::string name;
  };
  ShapedTable takeShapedTable() { return std::exchange(shaped_, ShapedTable()); }
  // Forgets what the statement compiled before learned of itself: called
  // before each statement is compiled.
  void beginStatement() {
    shaped_ = ShapedTable();
    dropsObject_ = false;
  }
  // After a session's statement made or altered table, still inside it: an
  // insufficient-privileges refusal when a foreign key joins a session's
  // table to a schema table (the table's own keys naming one, or a schema
  // table's key finding a table of a session's), which the caller then
  // undoes.
  DbStatus checkForeignKeys(sqlite3* db, const ShapedTable& table);
  // A session's decision on the schema's objects, its names and the
  // session's own triggers and views, made once decide allowed the action;
  // database tells a temporary object from one in the server's file.
  int decideSchemaUse(int action, const char* first, const char* second, const char* database);

 private:
  int decideForSession(int action, const std::string& first, const std::string& second);
  int refuse(std::string reason);

  bool isSchemaObject(const std::string& upperName) const { return schemaObjects_.count(upperName) != 0; }

  Mode mode_;
  bool ownStatement_ = false;
  std::string reason_;
  std::set<std::string> schemaObjects_;
  bool schemaKnown_ = true;
  ShapedTable shaped_;
  // The statement drops a table or an index the session may drop: the
  // engine then also deletes that object's rows of the planner's
  // statistics, which it reads by the object's name.
  bool dropsObject_ = false;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_STATEMENTSANDBOX_H_
