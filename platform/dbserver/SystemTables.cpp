/*
 * Keeps the server's settings, accounts, role grants and the names of the schema's objects as rows
 * in the server's own SQLite file. Statements with parameters or results go through
 * EngineStatement, which prepares on construction, is bound, then stepped, and finalizes on
 * leaving scope; the others go to runEngineStatement. Names are matched as upper-case text, so
 * callers fold them first. No function here begins or commits a transaction: a caller that needs
 * several writes to stand or fall together opens one around them.
 */
#include "platform/dbserver/SystemTables.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "platform/dbserver/ServerSettings.h"
#include "platform/dbserver/SqlTokenizer.h"
#include "platform/dbserver/SqliteSupport.h"

namespace zqdb {

namespace {

const char kCreateSchemaObjectList[] = "CREATE TABLE ZQDB_SCHEMA_OBJECT (OBJECT_NAME VARCHAR2(128) PRIMARY KEY)";

// The order counts: DUAL has to exist before its row goes in. zq_user() is not built into SQLite,
// so a connection reading USER_ROLE_PRIVS must have registered it.
const char* const kCreateStatements[] = {
    "CREATE TABLE ZQDB_SETTING (NAME VARCHAR2(30) PRIMARY KEY, VALUE VARCHAR2(200) NOT NULL)",
    "CREATE TABLE ZQDB_USER (USER_NAME VARCHAR2(30) PRIMARY KEY, SALT RAW(16) NOT NULL,"
    " PASSWORD_KEY RAW(32) NOT NULL, ITERATIONS NUMBER(10) NOT NULL)",
    "CREATE TABLE ZQDB_ROLE_GRANT (GRANTEE VARCHAR2(30) NOT NULL REFERENCES ZQDB_USER (USER_NAME),"
    " GRANTED_ROLE VARCHAR2(30) NOT NULL, PRIMARY KEY (GRANTEE, GRANTED_ROLE))",
    "CREATE TABLE DUAL (DUMMY VARCHAR2(1))",
    kCreateSchemaObjectList,
    "INSERT INTO DUAL VALUES ('X')",
    "CREATE VIEW DBA_ROLE_PRIVS AS SELECT GRANTEE, GRANTED_ROLE, 'NO' AS ADMIN_OPTION,"
    " 'YES' AS DEFAULT_ROLE FROM ZQDB_ROLE_GRANT",
    "CREATE VIEW USER_ROLE_PRIVS AS SELECT GRANTEE AS USERNAME, GRANTED_ROLE, 'NO' AS ADMIN_OPTION,"
    " 'YES' AS DEFAULT_ROLE, 'NO' AS OS_GRANTED FROM ZQDB_ROLE_GRANT WHERE GRANTEE = zq_user()",
};

// A prepared statement that finalizes itself.
class EngineStatement {
 public:
  // A failed prepare leaves stmt_ null. SQLite's bind calls refuse a null statement and finalize
  // ignores it, so callers bind without checking and get the failure from step.
  EngineStatement(sqlite3* db, const char* sql) : db_(db) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~EngineStatement() { sqlite3_finalize(stmt_); }
  bool prepared() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() { return stmt_; }
  void bindText(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so v need not live until the step. An empty v
    // is bound as empty text, not NULL.
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void bindBlob(int i, const std::string& v) {
    sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  // Steps once; SQLITE_ROW or SQLITE_DONE are success.
  DbStatus step(bool* row) {
    int rc = prepared() ? sqlite3_step(stmt_) : rc_;
    *row = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return DbStatus::success();
    // The error code belongs to the connection, so it is read before anything else runs on db_.
    return statusFromEngine(db_, sqlite3_extended_errcode(db_), false);
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

std::string columnBlob(sqlite3_stmt* stmt, int i) {
  const void* data = sqlite3_column_blob(stmt, i);
  // SQLite gives a null pointer for a zero-length blob as well as for NULL; both become an empty
  // string.
  return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), sqlite3_column_bytes(stmt, i));
}

// Every first column of a query's rows as text, upper case.
DbStatus readNames(sqlite3* db, const char* sql, std::set<std::string>* upperNames) {
  EngineStatement select(db, sql);
  bool row = true;
  DbStatus status;
  // row starts true so that the first step happens. After a failure partway, the names already
  // read stay in the set.
  while (status.ok() && row) {
    status = select.step(&row);
    const unsigned char* text = row ? sqlite3_column_text(select.get(), 0) : nullptr;
    if (text != nullptr) upperNames->insert(upperCase(reinterpret_cast<const char*>(text)));
  }
  return status;
}

DbStatus hasSchemaObjectList(sqlite3* db, bool* listed) {
  EngineStatement exists(db, "SELECT 1 FROM main.sqlite_master WHERE name = 'ZQDB_SCHEMA_OBJECT'");
  return exists.step(listed);
}

}  // namespace

bool isServerObject(std::string_view upperName) {
  // The prefix also covers server tables created elsewhere, such as ZQDB_TABLE_OWNER.
  return upperName.rfind("ZQDB_", 0) == 0 || upperName == "DUAL" || upperName == "DBA_ROLE_PRIVS" ||
         upperName == "USER_ROLE_PRIVS";
}

bool isEngineTable(std::string_view upperName) { return upperName.rfind("SQLITE_", 0) == 0; }

bool isValidAccountName(std::string_view name) {
  if (name.empty() || name.size() > 30 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#') return false;
  }
  return true;
}

DbStatus createSystemTables(sqlite3* db, int iterations) {
  // None of these statements says IF NOT EXISTS, so running them on a file that already has the
  // tables fails at the first one.
  for (const char* sql : kCreateStatements) {
    DbStatus status = runEngineStatement(db, sql);
    if (!status.ok()) return status;
  }
  return writeSetting(db, settings::kPasswordIterations.name, std::to_string(iterations));
}

DbStatus readSetting(sqlite3* db, const std::string& name, std::string* value, bool* known) {
  EngineStatement select(db, "SELECT VALUE FROM ZQDB_SETTING WHERE NAME = ?1");
  select.bindText(1, name);
  DbStatus status = select.step(known);
  // value is left as it was when the name is not set, so callers look at known first.
  if (status.ok() && *known) {
    const unsigned char* text = sqlite3_column_text(select.get(), 0);
    *value = text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
  }
  return status;
}

std::int64_t numberSetting(sqlite3* db, const ServerSetting& setting, std::int64_t byDefault) {
  std::string text;
  bool known = false;
  std::int64_t value = byDefault;
  if (!readSetting(db, setting.name, &text, &known).ok() || !known || !readWholeNumber(setting, text, &value))
    return byDefault;
  return value;
}

std::int64_t diskReserveSetting(sqlite3* db, std::int64_t byDefault) {
  ServerSetting stored = settings::kDiskReserveBytes;
  // With the lower limit at 0, a stored number under the real least is still read as a number, and
  // max then raises it. Were the least 100, a stored 40 would give 100 instead of falling back to
  // byDefault. A byDefault under the least is raised too.
  stored.least = 0;
  return std::max(numberSetting(db, stored, byDefault), settings::kDiskReserveBytes.least);
}

DbStatus writeSetting(sqlite3* db, const std::string& name, const std::string& value) {
  EngineStatement write(db, "INSERT OR REPLACE INTO ZQDB_SETTING (NAME, VALUE) VALUES (?1, ?2)");
  write.bindText(1, name);
  write.bindText(2, value);
  bool row = false;
  return write.step(&row);
}

DbStatus readIterations(sqlite3* db, int* iterations) {
  std::string text;
  bool known = false;
  DbStatus status = readSetting(db, settings::kPasswordIterations.name, &text, &known);
  std::int64_t value = PasswordHash::kDefaultIterations;
  // A failed query leaves known false, so iterations receives the default even then, while the
  // returned status still carries the failure.
  if (!known || !readWholeNumber(settings::kPasswordIterations, text, &value)) value = PasswordHash::kDefaultIterations;
  *iterations = static_cast<int>(value);
  return status;
}

DbStatus readPasswordHash(sqlite3* db, const std::string& upperUser, PasswordHash* hash, bool* known) {
  EngineStatement select(db, "SELECT SALT, PASSWORD_KEY, ITERATIONS FROM ZQDB_USER WHERE USER_NAME = ?1");
  select.bindText(1, upperUser);
  DbStatus status = select.step(known);
  if (status.ok() && *known) {
    hash->salt = columnBlob(select.get(), 0);
    hash->key = columnBlob(select.get(), 1);
    hash->iterations = sqlite3_column_int(select.get(), 2);
  }
  return status;
}

DbStatus writePasswordHash(sqlite3* db, const std::string& upperUser, const PasswordHash& hash, bool isNew) {
  // Both texts number their parameters alike, with the user as ?4, so one set of binds serves
  // either.
  EngineStatement write(db, isNew ? "INSERT INTO ZQDB_USER (SALT, PASSWORD_KEY, ITERATIONS, USER_NAME)"
                                    " VALUES (?1, ?2, ?3, ?4)"
                                  : "UPDATE ZQDB_USER SET SALT = ?1, PASSWORD_KEY = ?2, ITERATIONS = ?3"
                                    " WHERE USER_NAME = ?4");
  write.bindBlob(1, hash.salt);
  write.bindBlob(2, hash.key);
  sqlite3_bind_int(write.get(), 3, hash.iterations);
  write.bindText(4, upperUser);
  bool row = false;
  DbStatus status = write.step(&row);
  // SQLite counts an UPDATE that matches no row as a success, so the change count is what reveals
  // a missing user. It must be read before another statement changes rows on db.
  if (status.ok() && !isNew && sqlite3_changes(db) == 0) return DbStatus::error(kLogonDenied, "no user " + upperUser);
  return status;
}

DbStatus insertRoleGrant(sqlite3* db, const std::string& upperUser, const std::string& upperRole) {
  // OR IGNORE makes a repeated grant a success that changes nothing. It does not cover the foreign
  // key to ZQDB_USER, so an unknown user still fails, provided the connection has foreign keys
  // enforced.
  EngineStatement insert(db, "INSERT OR IGNORE INTO ZQDB_ROLE_GRANT (GRANTEE, GRANTED_ROLE) VALUES (?1, ?2)");
  insert.bindText(1, upperUser);
  insert.bindText(2, upperRole);
  bool row = false;
  DbStatus status = insert.step(&row);
  // Only a user of the server is granted a role.
  if (status.code == kParentMissing) return DbStatus::error(kParentMissing, "no user " + upperUser);
  return status;
}

DbStatus readSchemaObjects(sqlite3* db, std::set<std::string>* upperNames, bool* listed) {
  upperNames->clear();
  DbStatus status = hasSchemaObjectList(db, listed);
  // A file without the list is a success with no names; querying the missing table would be an
  // error instead.
  if (!status.ok() || !*listed) return status;
  return readNames(db, "SELECT OBJECT_NAME FROM ZQDB_SCHEMA_OBJECT", upperNames);
}

DbStatus readCatalogueNames(sqlite3* db, std::set<std::string>* upperNames) {
  upperNames->clear();
  std::set<std::string> all;
  DbStatus status = readNames(db, "SELECT name FROM main.sqlite_master", &all);
  for (const std::string& name : all) {
    if (!isServerObject(name) && !isEngineTable(name)) upperNames->insert(name);
  }
  return status;
}

DbStatus recordSchemaObjects(sqlite3* db, const std::set<std::string>& before) {
  std::set<std::string> now;
  DbStatus status = readCatalogueNames(db, &now);
  for (auto name = now.begin(); status.ok() && name != now.end(); ++name) {
    // With before holding A and the catalogue now A and B, B alone is inserted. A is passed over
    // even if it is not in the list, which keeps objects made earlier by sessions from becoming
    // the schema's.
    if (before.count(*name) != 0) continue;
    EngineStatement insert(db, "INSERT OR IGNORE INTO ZQDB_SCHEMA_OBJECT (OBJECT_NAME) VALUES (?1)");
    insert.bindText(1, *name);
    bool row = false;
    status = insert.step(&row);
  }
  if (!status.ok()) return status;
  return runEngineStatement(db,
                            "DELETE FROM ZQDB_SCHEMA_OBJECT WHERE OBJECT_NAME NOT IN"
                            " (SELECT UPPER(name) FROM main.sqlite_master)");
}

DbStatus lacksSchemaObjectList(sqlite3* db, bool* lacks) {
  bool listed = false;
  DbStatus status = hasSchemaObjectList(db, &listed);
  *lacks = status.ok() && !listed;
  return status;
}

DbStatus addSchemaObjectList(sqlite3* db) {
  bool listed = false;
  DbStatus status = hasSchemaObjectList(db, &listed);
  if (status.ok() && !listed) status = runEngineStatement(db, kCreateSchemaObjectList);
  // listed still holds the answer from before the table was made, so creating and filling go
  // together. With an empty before, each name readCatalogueNames returns is recorded; the list's
  // own table is not among them, as its name marks it as the server's.
  if (status.ok() && !listed) status = recordSchemaObjects(db, {});
  return status;
}

}  // namespace zqdb
