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
// are temporary, so none of them runs in another user's statement, and a
// foreign key of a session's table joins it only to tables the session
// made itself, in either direction: the engine checks a foreign key, and
// runs its actions, in every statement that writes either end of it (a
// DROP writes the catalogue, the planner's statistics and the sequences),
// so a key naming anything else would decide, and could fail, other users'
// writes and drops.
//
// A decision depends on the statement being compiled and the schema only,
// never on an earlier statement: what the authorizer learns while one
// statement compiles lasts until that compile ends, whether the session
// asked for it or the engine compiles a kept statement again on its own.
//
// The administrator's connection runs its own statements freely, but there
// too a trigger or a view that a session made cannot reach the server's own
// tables: the admin program's writes must not carry a session's code into
// them.
#ifndef ZQ_PLATFORM_DBSERVER_STATEMENTSANDBOX_H_
#define ZQ_PLATFORM_DBSERVER_STATEMENTSANDBOX_H_

#include <cstdint>
#include <map>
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
  struct ShapedTable {
    std::string database;  // as the engine names it: main or temp
    std::string name;
    bool altered = false;  // ALTER TABLE rather than CREATE TABLE
  };
  // Before each statement the session compiles: forgets what an earlier
  // compile learned of itself.
  void beginStatement() { compiling_ = Compiling(); }
  // Right after the compile: what it learned of the table it makes or
  // alters, ending everything the compile kept.
  ShapedTable endStatement() { return std::exchange(compiling_, Compiling()).shaped; }

  // A statement that makes or alters a table runs between beginShaping and
  // endShaping, in a unit its caller undoes when endShaping refuses it.
  // beginShaping notes which row of the catalogue the table holds before:
  // endShaping finds an altered table there under a new name, and a table
  // that was there before CREATE TABLE IF NOT EXISTS is not the statement's.
  struct Shaping {
    ShapedTable table;
    int64_t rowBefore = 0;  // 0: no table of that name before
  };
  Shaping beginShaping(sqlite3* db, const ShapedTable& table);
  // Insufficient privileges when a foreign key joins the table to a table
  // the session did not make: one of its own keys naming such a table, or a
  // key of such a table naming it. Else the table, when the session made
  // it, counts as the session's from now on (until a rollback takes it).
  DbStatus endShaping(sqlite3* db, const Shaping& shaping);

  // A session's decision on the schema's objects, its names and the
  // session's own triggers and views, made once decide allowed the action;
  // database tells a temporary object from one in the server's file.
  int decideSchemaUse(int action, const char* first, const char* second, const char* database);

 private:
  int decideForSession(int action, const std::string& first, const std::string& second);
  int refuse(std::string reason);

  bool isSchemaObject(const std::string& upperName) const { return schemaObjects_.count(upperName) != 0; }

  // The tables this session made, by database and upper-case name, each
  // known by its row and root page in the catalogue: a table of that name
  // that another user made after this session's was dropped is not the
  // session's. One made in the open transaction is the session's only once
  // the transaction commits; a rollback takes it back.
  class OwnTables {
   public:
    struct Identity {
      int64_t row = 0;
      int64_t rootPage = 0;
      bool operator==(const Identity&) const = default;
    };
    void add(const std::string& database, const std::string& upperName, Identity identity);
    void forget(const std::string& database, const std::string& upperName) { tables_.erase({database, upperName}); }
    // The entry of the table with this identity, or null.
    const std::string* nameOf(const std::string& database, Identity identity) const;
    bool holds(const std::string& database, const std::string& upperName, Identity identity) const;
    void committed() { pending_.clear(); }
    void rolledBack();

   private:
    using Key = std::pair<std::string, std::string>;  // database, upper-case name
    std::map<Key, Identity> tables_;
    std::set<Key> pending_;  // made in the open transaction
  };

  // What the authorizer learns while one statement compiles.
  struct Compiling {
    ShapedTable shaped;
    // The statement drops a table or an index the session may drop: the
    // engine then also deletes that object's rows of the planner's
    // statistics, which it reads by the object's name.
    bool dropsObject = false;
  };

  // The engine calls these as a statement starts running and as a
  // transaction ends.
  static int statementStarts(unsigned event, void* sandbox, void* statement, void* text);
  static int transactionCommits(void* sandbox);
  static void transactionRollsBack(void* sandbox);

  DbStatus checkParents(sqlite3* db, const ShapedTable& table);
  DbStatus checkChildren(sqlite3* db, const ShapedTable& table);
  bool ownTable(sqlite3* db, const std::string& database, const std::string& upperName);

  Mode mode_;
  bool ownStatement_ = false;
  std::string reason_;
  std::set<std::string> schemaObjects_;
  bool schemaKnown_ = true;
  Compiling compiling_;
  OwnTables own_;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_STATEMENTSANDBOX_H_
