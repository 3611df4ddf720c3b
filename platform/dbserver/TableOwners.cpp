/*
 * Records which user made each table, one row per table name in ZQDB_TABLE_OWNER of the main
 * database. Queries on it run through runWithNames, and unlessNoRecord turns a missing record
 * table into success for reading, renaming and forgetting; recording creates it when needed.
 * addOlderTableOwner gives a table without an owner one, after checks that use the server's name
 * rules and the schema's list.
 */
#include "platform/dbserver/TableOwners.h"

#include <sqlite3.h>

#include <initializer_list>
#include <set>

#include "platform/dbserver/SqliteSupport.h"
#include "platform/dbserver/SystemTables.h"

namespace zqdb {

namespace {

// Made with the first record: a server made before the record was kept has
// none until then, and its tables are no user's.
const char kCreateRecord[] =
    "CREATE TABLE IF NOT EXISTS ZQDB_TABLE_OWNER (TABLE_NAME VARCHAR2(128) PRIMARY KEY,"
    " OWNER VARCHAR2(30) NOT NULL)";

// Runs sql with ?1, ?2, ... bound to names; the first column of its last
// row, if any, goes to firstColumn.
DbStatus runWithNames(sqlite3* db, const char* sql, std::initializer_list<const std::string*> names,
                      std::string* firstColumn = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  int index = 0;
  for (const std::string* name : names) {
    // SQLITE_STATIC lets SQLite use the callers' strings without a copy; they outlive the
    // statement, which is finalized before this function returns.
    sqlite3_bind_text(stmt, ++index, name->data(), static_cast<int>(name->size()), SQLITE_STATIC);
  }
  if (rc == SQLITE_OK) {
    // Stepping goes on until no row is left, because success is SQLITE_DONE alone; a failed
    // prepare skips the loop and keeps its code in rc.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      if (firstColumn != nullptr && text != nullptr) *firstColumn = reinterpret_cast<const char*>(text);
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? DbStatus::success() : statusFromEngine(db, sqlite3_extended_errcode(db), false);
}

// A server without the record has nothing to read, move or forget.
DbStatus unlessNoRecord(DbStatus status) { return status.code == kNoSuchTable ? DbStatus::success() : status; }

}  // namespace

DbStatus readTableOwner(sqlite3* db, const std::string& upperTable, std::string* upperUser) {
  // An empty upperUser with a success means that no owner is recorded, be it for want of the row
  // or of the whole table.
  upperUser->clear();
  return unlessNoRecord(
      runWithNames(db, "SELECT OWNER FROM main.ZQDB_TABLE_OWNER WHERE TABLE_NAME = ?1", {&upperTable}, upperUser));
}

DbStatus recordTableOwner(sqlite3* db, const std::string& upperTable, const std::string& upperUser) {
  DbStatus status = runEngineStatement(db, kCreateRecord);
  if (!status.ok()) return status;
  // REPLACE lets a new table take over the row that a dropped one of the same name left behind.
  return runWithNames(db, "INSERT OR REPLACE INTO main.ZQDB_TABLE_OWNER (TABLE_NAME, OWNER) VALUES (?1, ?2)",
                      {&upperTable, &upperUser});
}

DbStatus renameTableOwner(sqlite3* db, const std::string& upperFrom, const std::string& upperTo) {
  // A record of the new name is of a table gone before.
  DbStatus status = forgetTableOwner(db, upperTo);
  if (!status.ok()) return status;
  // TABLE_NAME is the primary key, so a leftover row would make this update fail. With rows T1 of
  // U1 and T2 of U2, renaming T1 to T2 first deletes the T2 row, then leaves T2 of U1.
  return unlessNoRecord(runWithNames(db, "UPDATE main.ZQDB_TABLE_OWNER SET TABLE_NAME = ?2 WHERE TABLE_NAME = ?1",
                                     {&upperFrom, &upperTo}));
}

DbStatus forgetTableOwner(sqlite3* db, const std::string& upperTable) {
  return unlessNoRecord(runWithNames(db, "DELETE FROM main.ZQDB_TABLE_OWNER WHERE TABLE_NAME = ?1", {&upperTable}));
}

DbStatus addOlderTableOwner(sqlite3* db, const std::string& upperTable, const std::string& upperUser) {
  if (isServerObject(upperTable))
    return DbStatus::error(kInsufficientPrivileges, upperTable + " is the server's own table");
  if (isEngineTable(upperTable))
    return DbStatus::error(kInsufficientPrivileges, upperTable + " is the engine's own table");
  std::set<std::string> schema;
  bool listed = false;
  DbStatus status = readSchemaObjects(db, &schema, &listed);
  if (!status.ok()) return status;
  if (schema.count(upperTable) != 0) {
    return DbStatus::error(kInsufficientPrivileges, upperTable + " is the schema's table, every user's");
  }
  std::string found;
  // The catalogue keeps a name as it was written, hence NOCASE against the upper-case one. Views
  // and indexes do not count, nor do temporary tables.
  status = runWithNames(db, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                        {&upperTable}, &found);
  if (!status.ok()) return status;
  if (found.empty()) return DbStatus::error(kNoSuchTable, "no table " + upperTable + " in the server's file");
  std::string maker;
  status = readTableOwner(db, upperTable, &maker);
  if (!status.ok()) return status;
  // Any recorded maker refuses the call, even upperUser itself; without this check
  // recordTableOwner would replace the owner.
  if (!maker.empty()) {
    return DbStatus::error(kInsufficientPrivileges, upperTable + " is recorded as made by " + maker);
  }
  return recordTableOwner(db, upperTable, upperUser);
}

}  // namespace zqdb
