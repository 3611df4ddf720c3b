// Which user made each table that sessions made in the server's file.
//
// The record is a table of the server's own in the same file, written in
// the transaction of the statement that makes, renames or drops the table:
// it outlasts the session and the process, a rollback or a failed
// statement takes its change back with the table's, and a second session
// of the same user finds it once the first commits.
//
// A table no record names is no user's: the schema's tables, the engine's,
// and those sessions made before the server kept the record (it is made
// at the first table a session makes on such a server). A record naming a
// table that is gone (one the administrator dropped) counts for nothing:
// the next table of that name is recorded afresh, or is the schema's.
//
// Every call is the server's own statement: the caller lets it past the
// session's sandbox.
#ifndef ZQ_PLATFORM_DBSERVER_TABLEOWNERS_H_
#define ZQ_PLATFORM_DBSERVER_TABLEOWNERS_H_

#include <string>

#include "platform/dbserver/DbStatus.h"

struct sqlite3;

namespace zqdb {

inline constexpr const char* kTableOwnerTable = "ZQDB_TABLE_OWNER";

// The user (upper case) who made the table of that upper-case name; empty
// when no record names it.
DbStatus readTableOwner(sqlite3* db, const std::string& upperTable, std::string* upperUser);
// The table was just made by the user.
DbStatus recordTableOwner(sqlite3* db, const std::string& upperTable, const std::string& upperUser);
// The table was just renamed: its record, if any, moves with it, and none
// is left for either name otherwise.
DbStatus renameTableOwner(sqlite3* db, const std::string& upperFrom, const std::string& upperTo);
// The table was just dropped.
DbStatus forgetTableOwner(sqlite3* db, const std::string& upperTable);

// The administrator's record of the user who made a table of the file that
// no user is recorded to have made (one a session made before the server
// kept the record): from now on its keys are that user's. Refused for a
// table of no such name, one the record names a maker of, and the schema's,
// the server's or the engine's tables, which are no user's.
DbStatus addOlderTableOwner(sqlite3* db, const std::string& upperTable, const std::string& upperUser);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_TABLEOWNERS_H_
