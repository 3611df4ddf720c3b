#include "platform/dbserver/StatementSandbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/dbserver/SqlTokenizer.h"
#include "platform/dbserver/SqliteSupport.h"
#include "platform/dbserver/SystemTables.h"
#include "platform/dbserver/TableOwners.h"

namespace zqdb {

namespace {

// Pragmas that only describe the schema's own objects.
const char* const kSafePragmas[] = {"TABLE_INFO", "TABLE_XINFO", "INDEX_LIST",
                                    "INDEX_INFO", "INDEX_XINFO", "FOREIGN_KEY_LIST"};

// Functions that reach outside the statement: loading code into the
// process, or handing the engine a pointer.
const char* const kRefusedFunctions[] = {"LOAD_EXTENSION", "FTS3_TOKENIZER"};

// The engine's own tables a session may read: the catalogue and the
// counters. Every other engine table (raw pages, statement lists, the
// statistics, which count the rows of every index, the users' included) is
// closed.
const char* const kReadableEngineTables[] = {"SQLITE_MASTER", "SQLITE_SCHEMA", "SQLITE_TEMP_MASTER",
                                             "SQLITE_TEMP_SCHEMA", "SQLITE_SEQUENCE"};

// Tables of the engine without its prefix that describe the file itself:
// its pages and cells show how many rows every table holds, the server's
// users among them.
const char* const kIntrospectionTables[] = {"DBSTAT"};

// The planner's statistics, closed to a session's own reading; dropping a
// table or an index of its own has the engine delete that object's rows.
const char* const kStatisticsTables[] = {"SQLITE_STAT1", "SQLITE_STAT4"};

template <size_t N>
bool listed(const char* const (&list)[N], const std::string& upperName) {
  for (const char* entry : list) {
    if (upperName == entry) return true;
  }
  return false;
}

// Actions that make, change or drop an object.
bool changesShape(int action) {
  switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
      return true;
    default:
      return false;
  }
}

// A value bound into a catalogue query: a text, or a number when text is null.
struct QueryArgument {
  const std::string* text = nullptr;
  int64_t number = 0;
};

// Runs one of the sandbox's own queries of the catalogue, calling row for
// each row; false when it cannot run.
template <typename Row>
bool queryCatalogue(sqlite3* db, const std::string& sql, std::initializer_list<QueryArgument> arguments, Row row) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) return false;
  int index = 0;
  for (const QueryArgument& argument : arguments) {
    ++index;
    if (argument.text != nullptr) {
      sqlite3_bind_text(stmt, index, argument.text->data(), static_cast<int>(argument.text->size()), SQLITE_STATIC);
    } else {
      sqlite3_bind_int64(stmt, index, argument.number);
    }
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

std::string textColumn(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

// The database of a table a session makes: main or temp, as it attaches no other.
bool isTemp(const std::string& database) { return upperCase(database) == "TEMP"; }
std::string databaseName(const std::string& database) { return isTemp(database) ? "temp" : "main"; }

// A table's row of its database's catalogue: what it is called and where
// it lives. The row and root page stay the table's through every ALTER.
struct CatalogueRow {
  std::string name;
  int64_t row = 0;
  int64_t rootPage = 0;
};

// The rows of a database's tables that meet condition, its ?1 bound to
// argument; false when they cannot be read.
bool tableRows(sqlite3* db, const std::string& database, const char* condition, QueryArgument argument,
               std::vector<CatalogueRow>* out) {
  return queryCatalogue(
      db,
      "SELECT name, rowid, rootpage FROM " + databaseName(database) + ".sqlite_master WHERE type = 'table' AND " +
          condition,
      {argument}, [out](sqlite3_stmt* stmt) {
        out->push_back({textColumn(stmt, 0), sqlite3_column_int64(stmt, 1), sqlite3_column_int64(stmt, 2)});
      });
}

// The row of the table of that name, in any letter case, as the engine
// finds a table; an empty row when there is none.
CatalogueRow tableNamed(sqlite3* db, const std::string& database, const std::string& upperName) {
  std::vector<CatalogueRow> rows;
  if (!tableRows(db, database, "UPPER(name) = ?1", {&upperName}, &rows) || rows.empty()) return CatalogueRow();
  return rows.front();
}

// The foreign keys of a table, by the upper-case name of the table each
// names.
bool readParents(sqlite3* db, const std::string& database, const std::string& table, std::vector<std::string>* out) {
  const std::string schema = databaseName(database);
  return queryCatalogue(db, "SELECT \"table\" FROM pragma_foreign_key_list(?1, ?2)", {{&table}, {&schema}},
                        [out](sqlite3_stmt* stmt) { out->push_back(upperCase(textColumn(stmt, 0))); });
}

// The longest part of a name that every spelling of it in a statement's
// text holds as it is: quoting marks inside a name are doubled or stand
// alone depending on how the name is quoted.
std::string plainPart(const std::string& upperName) {
  std::string longest;
  size_t start = 0;
  while (start <= upperName.size()) {
    size_t end = upperName.find_first_of("\"'`[]", start);
    if (end == std::string::npos) end = upperName.size();
    if (end - start > longest.size()) longest = upperName.substr(start, end - start);
    start = end + 1;
  }
  return longest;
}

// The upper-case names of the tables of database with a key naming the
// table. Only a table whose text holds the name can have one: those are
// read, not every table's keys.
bool readChildren(sqlite3* db, const std::string& database, const std::string& upperTable,
                  std::vector<std::string>* out) {
  const std::string part = plainPart(upperTable);
  std::vector<CatalogueRow> candidates;
  bool read = tableRows(db, database, "instr(UPPER(sql), 'REFERENCES') > 0 AND instr(UPPER(sql), ?1) > 0", {&part},
                        &candidates);
  for (size_t i = 0; read && i < candidates.size(); ++i) {
    std::vector<std::string> parents;
    read = readParents(db, database, candidates[i].name, &parents);
    if (std::find(parents.begin(), parents.end(), upperTable) != parents.end()) {
      out->push_back(upperCase(candidates[i].name));
    }
  }
  return read;
}

// Takes out of names, one for one, the names of earlier (keys the table
// had before the statement), and the table's own name (a key of the table
// to itself joins nothing else).
void withoutEarlier(std::vector<std::string>* names, const std::vector<std::string>& earlier,
                    const std::string& upperTable) {
  std::erase(*names, upperTable);
  for (const std::string& name : earlier) {
    auto found = std::find(names->begin(), names->end(), name);
    if (found != names->end()) names->erase(found);
  }
}

// Why a key is refused, and what a session's keys may join instead.
const char kKeyJoinsInOthersWork[] =
    "the engine checks a key, and runs its actions, in every write and drop of either of its tables, whoever"
    " makes it";
const char kKeysAllowed[] =
    "a foreign key may join only tables you made yourself, in any session, or this session's temporary tables"
    " with each other";

bool isWrite(int action) { return action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE; }

// How the actions a session is never given are named in the refusal.
const char* refusedActionName(int action) {
  switch (action) {
    case SQLITE_ATTACH:
      return "attaching a database file (ATTACH, VACUUM)";
    case SQLITE_DETACH:
      return "DETACH";
    case SQLITE_CREATE_VTABLE:
      return "CREATE VIRTUAL TABLE";
    case SQLITE_DROP_VTABLE:
      return "DROP of a virtual table";
    case SQLITE_ANALYZE:
      return "ANALYZE";
    default:
      return "this statement";
  }
}

int authorize(void* sandbox, int action, const char* first, const char* second, const char* database, const char* via) {
  auto* decider = static_cast<StatementSandbox*>(sandbox);
  if (decider->ownStatement()) return SQLITE_OK;
  int decision = decider->decide(action, first, second, via);
  return decision == SQLITE_OK ? decider->decideSchemaUse(action, first, second, database) : decision;
}

}  // namespace

void StatementSandbox::install(sqlite3* db) {
  if (mode_ == Mode::Session) {
    // Refused by the authorizer too; these close the same doors in the
    // engine itself (no attached file, no writable catalogue).
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  }
  sqlite3_set_authorizer(db, authorize, this);
  // Every statement's run begins with the start the engine announces here,
  // a statement it compiles again on its own included: that start ends
  // whatever the compile before it kept.
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementSandbox::statementStarts, this);
}

int StatementSandbox::statementStarts(unsigned, void* sandbox, void*, void*) {
  auto* self = static_cast<StatementSandbox*>(sandbox);
  self->compiling_ = Compiling();
  // A refusal is read right after the compile it failed; one left unread
  // belongs to no later statement.
  self->reason_.clear();
  return 0;
}

DbStatus StatementSandbox::engineStatus(sqlite3* db, bool parsing) {
  // A refusal fails the statement it was made for, so a reason still kept
  // is the cause of this error, whatever code the engine gave it.
  if (reason_.empty()) return statusFromEngine(db, sqlite3_extended_errcode(db), parsing);
  DbStatus status = DbStatus::error(kInsufficientPrivileges, reason_);
  reason_.clear();
  return status;
}

int StatementSandbox::refuse(std::string reason) {
  reason_ = std::move(reason);
  return SQLITE_DENY;
}

int StatementSandbox::decide(int action, const char* first, const char* second, const char* via) {
  std::string upperFirst = first != nullptr ? upperCase(first) : std::string();
  std::string upperSecond = second != nullptr ? upperCase(second) : std::string();
  // A trigger or a view runs in whatever connection uses it, the
  // administrator's included: none may change the server's tables or read
  // the users' keys.
  if (via != nullptr) {
    if (isWrite(action) && isServerObject(upperFirst)) {
      return refuse(upperFirst + " cannot be changed from trigger or view " + via);
    }
    if (action == SQLITE_READ && upperFirst == kUserTable) {
      return refuse(upperFirst + " cannot be read from trigger or view " + via);
    }
  }
  if (mode_ == Mode::Administrator) return SQLITE_OK;
  return decideForSession(action, upperFirst, upperSecond);
}

int StatementSandbox::decideForSession(int action, const std::string& first, const std::string& second) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_REINDEX:  // also part of every CREATE INDEX
      return SQLITE_OK;
    case SQLITE_READ:  // table, column
      if (first == kUserTable) return refuse("the users' keys in " + first + " are not readable");
      if (compiling_.dropsObject && listed(kStatisticsTables, first)) return SQLITE_OK;
      if ((isEngineTable(first) && !listed(kReadableEngineTables, first)) || listed(kIntrospectionTables, first)) {
        return refuse("the engine table " + first + " is not readable");
      }
      return SQLITE_OK;
    case SQLITE_INSERT:  // table; the engine itself keeps its catalogue
    case SQLITE_UPDATE:  // read-only outside the statements that create
    case SQLITE_DELETE:  // and drop objects
      return isServerObject(first) ? refuse(first + " belongs to the server") : SQLITE_OK;
    case SQLITE_CREATE_TABLE:  // name
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
      return isServerObject(first) ? refuse("the name " + first + " belongs to the server") : SQLITE_OK;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
      if (isServerObject(first)) return refuse("the name " + first + " belongs to the server");
      compiling_.dropsObject = true;
      return SQLITE_OK;
    case SQLITE_CREATE_INDEX:  // index or trigger, table
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_ALTER_TABLE:  // database, table
      if (isServerObject(second) || isEngineTable(second)) return refuse(second + " belongs to the server");
      return SQLITE_OK;
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
      if (isServerObject(second) || isEngineTable(second)) return refuse(second + " belongs to the server");
      compiling_.dropsObject = true;
      return SQLITE_OK;
    case SQLITE_PRAGMA:  // name, argument
      // Reading the schema's version number is how a session knows that
      // the statements it keeps compiled still fit; setting it is refused.
      if (first == "SCHEMA_VERSION" && second.empty()) return SQLITE_OK;
      return listed(kSafePragmas, first) ? SQLITE_OK : refuse("PRAGMA " + first + " is not allowed in a session");
    case SQLITE_FUNCTION:  // unused, function name
      return listed(kRefusedFunctions, second) ? refuse("function " + second + " is not allowed in a session")
                                               : SQLITE_OK;
    default:
      return refuse(std::string(refusedActionName(action)) + " is not allowed in a session");
  }
}

int StatementSandbox::decideSchemaUse(int action, const char* first, const char* second, const char* database) {
  if (mode_ != Mode::Session) return SQLITE_OK;
  std::string name = first != nullptr ? upperCase(first) : std::string();
  std::string table = second != nullptr ? upperCase(second) : std::string();
  const bool temporary = database != nullptr && isTemp(database);
  if (!schemaKnown_ && changesShape(action)) {
    return refuse(
        "the server's file holds no list of the schema's objects yet, so no object's shape is changed in a"
        " session (an administrator command, or a log-on that may write the file, makes the list)");
  }
  // The table's foreign keys are known only once the engine has made it,
  // and who made it changes only when the statement runs: the statement's
  // caller checks the one and records the other then.
  using Change = ShapedTable::Change;
  if (action == SQLITE_CREATE_TABLE || action == SQLITE_CREATE_TEMP_TABLE) {
    compiling_.shaped = {database != nullptr ? database : "main", first != nullptr ? first : "", Change::Create};
  } else if (action == SQLITE_ALTER_TABLE) {
    compiling_.shaped = {first != nullptr ? first : "main", second != nullptr ? second : "", Change::Alter};
  } else if (action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE) {
    compiling_.shaped = {temporary ? "temp" : "main", first != nullptr ? first : "", Change::Drop};
  }
  switch (action) {
    case SQLITE_READ:    // table, column
    case SQLITE_INSERT:  // table
    case SQLITE_UPDATE:  // table, column
    case SQLITE_DELETE:  // table
      // However a temporary table came by a schema table's name, a
      // statement that would find it in its place is refused.
      if (temporary && isSchemaObject(name)) {
        return refuse("the temporary table " + name + " takes the name of the schema's table");
      }
      return SQLITE_OK;
    case SQLITE_CREATE_TABLE:  // name
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_VIEW:
      return isSchemaObject(name) ? refuse("the name " + name + " belongs to the schema") : SQLITE_OK;
    case SQLITE_CREATE_VIEW:
      return refuse(
          "a view of a session is temporary (CREATE TEMP VIEW): in the server's file it would resolve in"
          " other users' statements");
    case SQLITE_CREATE_TRIGGER:  // trigger, table
      return refuse(
          "a trigger of a session is temporary (CREATE TEMP TRIGGER): in the server's file it would run"
          " in other users' statements");
    case SQLITE_DROP_TABLE:  // name; a session drops its temporary objects whatever their names
    case SQLITE_DROP_VIEW:
      return !temporary && isSchemaObject(name) ? refuse(name + " belongs to the schema") : SQLITE_OK;
    case SQLITE_CREATE_INDEX:  // index or trigger, table
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
      if (isSchemaObject(table)) return refuse("the schema's table " + table + " is not reshaped in a session");
      return isSchemaObject(name) ? refuse("the name " + name + " belongs to the schema") : SQLITE_OK;
    case SQLITE_ALTER_TABLE:  // database, table
      if (isSchemaObject(table)) return refuse("the schema's table " + table + " is not reshaped in a session");
      // Renamed, a temporary table could take a schema table's name; the
      // engine checks a new name against the temporary ones only.
      if (name == "TEMP") return refuse("a temporary table is not altered: " + table);
      return SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

StatementSandbox::Shaping StatementSandbox::beginShaping(sqlite3* db, const ShapedTable& table) {
  Shaping shaping;
  shaping.table = table;
  if (mode_ != Mode::Session || table.name.empty() || table.change == ShapedTable::Change::Drop) return shaping;
  const std::string upperName = upperCase(table.name);
  shaping.rowBefore = tableNamed(db, table.database, upperName).row;
  // Keys that cannot be read now are all checked afterwards, as new.
  if (table.change == ShapedTable::Change::Alter) {
    (void)readParents(db, table.database, table.name, &shaping.parentsBefore);
    (void)readChildren(db, table.database, upperName, &shaping.childrenBefore);
  }
  return shaping;
}

DbStatus StatementSandbox::endShaping(sqlite3* db, const Shaping& shaping) {
  if (mode_ != Mode::Session || shaping.table.name.empty()) return DbStatus::success();
  const ShapedTable& table = shaping.table;
  const std::string upperBefore = upperCase(table.name);
  if (table.change == ShapedTable::Change::Drop) {
    if (isTemp(table.database) || !tableNamed(db, "main", upperBefore).name.empty()) return DbStatus::success();
    OwnStatement own(this);
    return forgetTableOwner(db, upperBefore);
  }
  // CREATE TABLE IF NOT EXISTS over a table already there made nothing.
  const bool altered = table.change == ShapedTable::Change::Alter;
  if (!altered && shaping.rowBefore != 0) return DbStatus::success();
  // The table as it stands now: the row the altered table held, renamed or
  // not, or the table just made.
  CatalogueRow now;
  if (altered) {
    std::vector<CatalogueRow> rows;
    if (tableRows(db, table.database, "rowid = ?1", {nullptr, shaping.rowBefore}, &rows) && !rows.empty()) {
      now = rows.front();
    }
  } else {
    now = tableNamed(db, table.database, upperBefore);
  }
  // A table whose keys cannot be read is not kept: they cannot be shown harmless.
  if (now.name.empty()) {
    return DbStatus::error(kInsufficientPrivileges, "the foreign keys of " + upperBefore + " cannot be read");
  }
  DbStatus status = checkNewParents(db, shaping, now.name);
  if (status.ok()) status = checkNewChildren(db, shaping, now.name);
  if (!status.ok() || isTemp(table.database)) return status;
  OwnStatement own(this);
  if (!altered) return recordTableOwner(db, upperBefore, user_);
  const std::string upperNow = upperCase(now.name);
  return upperNow == upperBefore ? status : renameTableOwner(db, upperBefore, upperNow);
}

StatementSandbox::Standing StatementSandbox::standingOf(sqlite3* db, const std::string& database,
                                                        const std::string& upperName) {
  if (isSchemaObject(upperName)) return Standing::Schema;
  if (isServerObject(upperName)) return Standing::Server;
  if (isEngineTable(upperName)) return Standing::Engine;
  if (tableNamed(db, database, upperName).name.empty()) {
    return tableNamed(db, isTemp(database) ? "main" : "temp", upperName).name.empty() ? Standing::Missing
                                                                                      : Standing::OtherDatabase;
  }
  return isTemp(database) ? Standing::Yours : makerOf(db, upperName);
}

StatementSandbox::Standing StatementSandbox::makerOf(sqlite3* db, const std::string& upperName) {
  if (isSchemaObject(upperName)) return Standing::Schema;
  std::string maker;
  OwnStatement own(this);
  if (!readTableOwner(db, upperName, &maker).ok()) return Standing::Unreadable;
  if (maker.empty()) return Standing::NoUser;
  return maker == user_ ? Standing::Yours : Standing::AnotherUser;
}

DbStatus StatementSandbox::checkNewParents(sqlite3* db, const Shaping& shaping, const std::string& tableName) {
  const std::string upperTable = upperCase(tableName);
  std::vector<std::string> parents;
  if (!readParents(db, shaping.table.database, tableName, &parents)) {
    return DbStatus::error(kInsufficientPrivileges, "the foreign keys of " + upperTable + " cannot be read");
  }
  withoutEarlier(&parents, shaping.parentsBefore, upperTable);
  if (parents.empty()) return DbStatus::success();
  // A key is added to a table of the user's own only.
  if (shaping.table.change == ShapedTable::Change::Alter) {
    Standing standing = makerOf(db, upperCase(shaping.table.name));
    if (standing != Standing::Yours) {
      return DbStatus::error(kInsufficientPrivileges, "no foreign key is added to " + describe(standing, upperTable) +
                                                          ": " + kKeysAllowed);
    }
  }
  for (const std::string& parent : parents) {
    Standing standing = standingOf(db, shaping.table.database, parent);
    if (standing != Standing::Yours) return refusedParent(upperTable, parent, standing);
  }
  return DbStatus::success();
}

DbStatus StatementSandbox::checkNewChildren(sqlite3* db, const Shaping& shaping, const std::string& tableName) {
  // A key finds its parent in its own table's database, and every temporary
  // table is the session's own.
  const std::string& database = shaping.table.database;
  if (isTemp(database)) return DbStatus::success();
  // The name an altered table had keeps the keys it had; only a new name
  // can be one that other keys name.
  const std::string upperTable = upperCase(tableName);
  if (shaping.table.change == ShapedTable::Change::Alter && upperTable == upperCase(shaping.table.name)) {
    return DbStatus::success();
  }
  std::vector<std::string> children;
  if (!readChildren(db, database, upperTable, &children)) {
    return DbStatus::error(kInsufficientPrivileges, "the foreign keys naming " + upperTable + " cannot be read");
  }
  withoutEarlier(&children, shaping.childrenBefore, upperTable);
  if (children.empty()) return DbStatus::success();
  const Standing own = shaping.table.change == ShapedTable::Change::Create
                           ? Standing::Yours
                           : makerOf(db, upperCase(shaping.table.name));
  for (const std::string& child : children) {
    Standing standing = standingOf(db, database, child);
    if (standing != Standing::Yours) return refusedChild(upperTable, child, standing);
    if (own != Standing::Yours) {
      return DbStatus::error(kInsufficientPrivileges, "your table " + child + " has a foreign key naming " +
                                                          describe(own, upperTable) + ": " + kKeysAllowed);
    }
  }
  return DbStatus::success();
}

std::string StatementSandbox::describe(Standing standing, const std::string& upperName) {
  switch (standing) {
    case Standing::Yours:
      return "your table " + upperName;
    case Standing::Schema:
      return "the schema's table " + upperName;
    case Standing::Server:
      return "the server's own table " + upperName;
    case Standing::Engine:
      return "the engine's own table " + upperName;
    case Standing::AnotherUser:
      return "another user's table " + upperName;
    case Standing::NoUser:
      return "the table " + upperName +
             ", which no user is recorded to have made (it is older than the record; the administrator records its"
             " maker with zqdbadmin add-table-owner SERVER USER " +
             upperName + ")";
    case Standing::Unreadable:
      return "the table " + upperName + ", whose maker cannot be read";
    case Standing::OtherDatabase:
    case Standing::Missing:
      break;
  }
  return "the table " + upperName;
}

DbStatus StatementSandbox::refusedParent(const std::string& upperTable, const std::string& parent, Standing standing) {
  const std::string key = "the foreign key of " + upperTable + " names ";
  if (standing == Standing::OtherDatabase) {
    return DbStatus::error(kNoSuchTable, key + parent +
                                             ": a temporary table and a table of the server's file cannot be joined"
                                             " by a key, as the engine finds a key's parent in the database of its"
                                             " own table only; make both tables temporary, or both of the file");
  }
  if (standing == Standing::Missing) {
    return DbStatus::error(kNoSuchTable, key + parent + ", which is no table: make the parent first, then the key");
  }
  return DbStatus::error(kInsufficientPrivileges, key + describe(standing, parent) + ": " + kKeyJoinsInOthersWork +
                                                      "; " + kKeysAllowed);
}

DbStatus StatementSandbox::refusedChild(const std::string& upperTable, const std::string& child, Standing standing) {
  return DbStatus::error(kInsufficientPrivileges, describe(standing, child) + " has a foreign key naming " + upperTable +
                                                      ", which would make " + upperTable + " its parent: " +
                                                      kKeyJoinsInOthersWork + "; " + kKeysAllowed +
                                                      ", so give this table another name");
}
}  // namespace zqdb
