// The server's own tables: its settings, its users with their password
// hashes, their role grants, the one-row DUAL table and the role views that
// the permission store reads (DBA_ROLE_PRIVS, USER_ROLE_PRIVS).
#ifndef ZQ_PLATFORM_DBSERVER_SYSTEMTABLES_H_
#define ZQ_PLATFORM_DBSERVER_SYSTEMTABLES_H_

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/PasswordHash.h"

struct sqlite3;

namespace zqdb {

struct ServerSetting;

inline constexpr const char* kUserTable = "ZQDB_USER";

// True for the server's own tables and views, which sessions may not change,
// drop or shadow (the upper-case name given).
bool isServerObject(std::string_view upperName);
// True for the engine's own tables (the catalogue, the planner's
// statistics, the sequences), the upper-case name given.
bool isEngineTable(std::string_view upperName);

// Creates the tables and views of a new server; iterations is the PBKDF2
// count for the passwords set on it.
DbStatus createSystemTables(sqlite3* db, int iterations);

// What the schema installed: the names (upper case) of the tables, indexes,
// views and triggers that the administrator's connection made. Sessions use
// their rows but never reshape them, and no object of a session takes one
// of their names. listed is false on a server whose file holds no list yet.
DbStatus readSchemaObjects(sqlite3* db, std::set<std::string>* upperNames, bool* listed);
// The names (upper case) of the objects the main catalogue holds now,
// without the server's own and the engine's.
DbStatus readCatalogueNames(sqlite3* db, std::set<std::string>* upperNames);
// In the administrator's transaction, after its statements ran: what the
// catalogue holds beyond the names it held before them is the schema's,
// and what it no longer holds leaves the list.
DbStatus recordSchemaObjects(sqlite3* db, const std::set<std::string>& before);
// Whether the file was made before the server kept the list of its
// schema's names (it then has none).
DbStatus lacksSchemaObjectList(sqlite3* db, bool* lacks);
// Inside a write transaction that adds: gives a server made before the list
// its list; everything its catalogue holds counts as the schema's, as no
// one can tell a session's from it. The list is looked for again inside the
// transaction, so that of several connections opening the file at once, one
// makes it and the others find it.
DbStatus addSchemaObjectList(sqlite3* db);

// A named setting of the server; known false when it is not set.
DbStatus readSetting(sqlite3* db, const std::string& name, std::string* value, bool* known);
// A whole-number setting of the server; one not set, or not readable, is
// byDefault.
std::int64_t numberSetting(sqlite3* db, const ServerSetting& setting, std::int64_t byDefault);
// DISK_RESERVE_BYTES, else byDefault; a reserve below the least that
// earlier builds stored is kept as the least.
std::int64_t diskReserveSetting(sqlite3* db, std::int64_t byDefault);
// Sets (or replaces) a named setting.
DbStatus writeSetting(sqlite3* db, const std::string& name, const std::string& value);

// The server's PBKDF2 iteration count.
DbStatus readIterations(sqlite3* db, int* iterations);

// A user's stored hash; known false when there is no such user.
DbStatus readPasswordHash(sqlite3* db, const std::string& upperUser, PasswordHash* hash, bool* known);

// Stores a new user (isNew) or a new password of an existing one.
DbStatus writePasswordHash(sqlite3* db, const std::string& upperUser, const PasswordHash& hash, bool isNew);

DbStatus insertRoleGrant(sqlite3* db, const std::string& upperUser, const std::string& upperRole);

// A user or role name: 1 to 30 letters, digits, '_', '$' or '#', starting with a letter.
bool isValidAccountName(std::string_view name);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_SYSTEMTABLES_H_
