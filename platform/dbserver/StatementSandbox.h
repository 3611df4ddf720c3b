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
// are temporary, so none of them runs in another user's statement. A
// foreign key joins two tables of the server's file that the same user
// made, in any of that user's sessions, or two temporary tables of the
// session: the engine checks a foreign key, and runs its actions, in every
// statement that writes either end of it (a DROP writes the catalogue, the
// planner's statistics and the sequences), so a key joining anything else
// would decide, and could fail, other users' writes and drops. Who made a
// table is read from the server's record (TableOwners.h), which the
// statements that make, rename and drop a session's tables keep.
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
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbserver/DbStatus.h"

struct sqlite3;

namespace zqdb {

class StatementSandbox {
 public:
  enum class Mode { Session, Administrator };

  // user: the session's user (upper case), who makes its tables.
  explicit StatementSandbox(Mode mode, std::string user = {}) : mode_(mode), user_(std::move(user)) {}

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

  // The table a session's statement makes, alters or drops, as the engine
  // named it while compiling the statement (empty name for any other
  // statement).
  struct ShapedTable {
    enum class Change { Create, Alter, Drop };
    std::string database;  // as the engine names it: main or temp
    std::string name;
    Change change = Change::Create;
  };
  // Before each statement the session compiles: forgets what an earlier
  // compile learned of itself.
  void beginStatement() { compiling_ = Compiling(); }
  // Right after the compile: what it learned of the table it makes, alters
  // or drops, ending everything the compile kept.
  ShapedTable endStatement() { return std::exchange(compiling_, Compiling()).shaped; }

  // A statement that makes, alters or drops a table runs between
  // beginShaping and endShaping, in a unit its caller undoes when
  // endShaping refuses it. beginShaping notes what the table was before:
  // its row of the catalogue (endShaping finds an altered table there under
  // a new name, and a table that was there before CREATE TABLE IF NOT
  // EXISTS is not the statement's) and the keys joining it then, which the
  // statement does not add.
  struct Shaping {
    ShapedTable table;
    int64_t rowBefore = 0;                   // 0: no table of that name before
    std::vector<std::string> parentsBefore;  // upper case, one a key
    std::vector<std::string> childrenBefore;
  };
  Shaping beginShaping(sqlite3* db, const ShapedTable& table);
  // Refuses a key the statement added that joins anything but two tables
  // the session's user made, or two temporary tables: one of the table's
  // own new keys, or another table's key that finds it under the name it
  // was made or renamed to. A key the engine cannot resolve (naming no
  // table, or joining a temporary table and one of the file) gives the
  // engine's "no such table"; the others insufficient privileges. Else the
  // server's record of who made the table follows the statement.
  DbStatus endShaping(sqlite3* db, const Shaping& shaping);

  // A session's decision on the schema's objects, its names and the
  // session's own triggers and views, made once decide allowed the action;
  // database tells a temporary object from one in the server's file.
  int decideSchemaUse(int action, const char* first, const char* second, const char* database);

 private:
  int decideForSession(int action, const std::string& first, const std::string& second);
  int refuse(std::string reason);

  bool isSchemaObject(const std::string& upperName) const { return schemaObjects_.count(upperName) != 0; }

  // What the authorizer learns while one statement compiles.
  struct Compiling {
    ShapedTable shaped;
    // The statement drops a table or an index the session may drop: the
    // engine then also deletes that object's rows of the planner's
    // statistics, which it reads by the object's name.
    bool dropsObject = false;
  };

  // The engine calls this as a statement starts running.
  static int statementStarts(unsigned event, void* sandbox, void* statement, void* text);

  // Whose a table a key would join is, as the key rule sees it.
  enum class Standing {
    Yours,          // the session's user made it, or it is the session's temporary table
    Schema,         // the administrator's
    Server,         // the server's own
    Engine,         // the engine's own
    AnotherUser,    // another user made it
    NoUser,         // no user is recorded to have made it
    OtherDatabase,  // a temporary table for a key of the file's, or the other way round
    Missing,        // no table of that name
    Unreadable,     // what the record says cannot be read
  };
  // Of a table of that name in database; makerOf tells only who made a
  // table of the file, which may be gone.
  Standing standingOf(sqlite3* db, const std::string& database, const std::string& upperName);
  Standing makerOf(sqlite3* db, const std::string& upperName);
  // The refusals of a key the statement added, tableName being the table
  // as it stands now.
  DbStatus checkNewParents(sqlite3* db, const Shaping& shaping, const std::string& tableName);
  DbStatus checkNewChildren(sqlite3* db, const Shaping& shaping, const std::string& tableName);
  // The table as a refusal names it: whose it is, then its name.
  static std::string describe(Standing standing, const std::string& upperName);
  static DbStatus refusedParent(const std::string& upperTable, const std::string& parent, Standing standing);
  static DbStatus refusedChild(const std::string& upperTable, const std::string& child, Standing standing);

  // Lets the server's own statements (its record of who made a table) past
  // the sandbox while it lives.
  class OwnStatement {
   public:
    explicit OwnStatement(StatementSandbox* sandbox) : sandbox_(sandbox) { sandbox_->ownStatement_ = true; }
    ~OwnStatement() { sandbox_->ownStatement_ = false; }
    OwnStatement(const OwnStatement&) = delete;
    OwnStatement& operator=(const OwnStatement&) = delete;

   private:
    StatementSandbox* sandbox_;
  };

  Mode mode_;
  std::string user_;
  bool ownStatement_ = false;
  std::string reason_;
  std::set<std::string> schemaObjects_;
  bool schemaKnown_ = true;
  Compiling compiling_;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_STATEMENTSANDBOX_H_
