#include "platform/dbserver/StatementSandbox.h"

#include <sqlite3.h>

#include <vector>

#include "platform/dbserver/SqlTokenizer.h"
#include "platform/dbserver/SqliteSupport.h"
#include "platform/dbserver/SystemTables.h"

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

bool isEngineTable(const std::string& upperName) { return upperName.rfind("SQLITE_", 0) == 0; }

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

// The upper-case texts of a query's first `columns` columns, row after row,
// its texts bound in order.
bool queryNames(sqlite3* db, const char* sql, const std::vector<std::string>& texts, int columns,
                std::vector<std::string>* out) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
  for (size_t i = 0; i < texts.size(); ++i) {
    sqlite3_bind_text(stmt, static_cast<int>(i + 1), texts[i].data(), static_cast<int>(texts[i].size()),
                      SQLITE_TRANSIENT);
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    for (int i = 0; i < columns; ++i) {
      const unsigned char* text = sqlite3_column_text(stmt, i);
      out->push_back(text != nullptr ? upperCase(reinterpret_cast<const char*>(text)) : std::string());
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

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
      if (dropsObject_ && listed(kStatisticsTables, first)) return SQLITE_OK;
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
      dropsObject_ = true;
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
      dropsObject_ = true;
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
  const bool temporary = database != nullptr && upperCase(database) == "TEMP";
  if (!schemaKnown_ && changesShape(action)) {
    return refuse(
        "the server's file holds no list of the schema's objects yet, so no object's shape is changed in a"
        " session (an administrator command, or a log-on that may write the file, makes the list)");
  }
  // The table's foreign keys are known only once the engine has made it:
  // the statement's caller checks them then.
  if (action == SQLITE_CREATE_TABLE || action == SQLITE_CREATE_TEMP_TABLE) {
    shaped_ = {database != nullptr ? database : "main", first != nullptr ? first : ""};
  } else if (action == SQLITE_ALTER_TABLE) {
    shaped_ = {first != nullptr ? first : "main", second != nullptr ? second : ""};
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

DbStatus StatementSandbox::checkForeignKeys(sqlite3* db, const ShapedTable& table) {
  if (mode_ != Mode::Session || table.name.empty()) return DbStatus::success();
  auto closed = [this](const std::string& upperName) { return isSchemaObject(upperName) || isServerObject(upperName); };
  const std::string upperTable = upperCase(table.name);
  std::vector<std::string> parents;
  bool read = queryNames(db, "SELECT \"table\" FROM pragma_foreign_key_list(?1, ?2)", {table.name, table.database}, 1,
                         &parents);
  for (const std::string& parent : parents) {
    if (closed(parent)) {
      return DbStatus::error(kInsufficientPrivileges,
                             "the foreign key of " + upperTable + " names the schema's table " + parent +
                                 ": a session's table takes no part in other users' statements on it");
    }
  }
  // A key of a schema table that names a table the schema does not hold
  // finds a session's table of that name (made or renamed) in its place;
  // keys reach tables of their own file only.
  std::vector<std::string> edges;  // child, parent, child, parent, ...
  if (read && upperCase(table.database) == "MAIN") {
    read = queryNames(db,
                      "SELECT m.name, k.\"table\" FROM main.sqlite_master AS m,"
                      " pragma_foreign_key_list(m.name, 'main') AS k, main.sqlite_master AS p"
                      " WHERE m.type = 'table' AND p.type = 'table' AND UPPER(p.name) = UPPER(k.\"table\")",
                      {}, 2, &edges);
  }
  for (size_t i = 0; i + 1 < edges.size(); i += 2) {
    if (closed(edges[i]) && !closed(edges[i + 1])) {
      return DbStatus::error(kInsufficientPrivileges, "the schema's table " + edges[i] + " has a foreign key naming " +
                                                          edges[i + 1] + ", which is not a session's to make");
    }
  }
  // A table whose keys cannot be read is not kept: they cannot be shown harmless.
  if (!read) return DbStatus::error(kInsufficientPrivileges, "the foreign keys of " + upperTable + " cannot be read");
  return DbStatus::success();
}

}  // namespace zqdb
