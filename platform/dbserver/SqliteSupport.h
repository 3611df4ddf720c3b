// What every connection to a server file shares: opening it (WAL, busy
// timeout, foreign keys, the dialect's functions) and turning the engine's
// result codes into the server's error numbers.
#ifndef ZQ_PLATFORM_DBSERVER_SQLITESUPPORT_H_
#define ZQ_PLATFORM_DBSERVER_SQLITESUPPORT_H_

#include <string>

#include "platform/common/StoreFileAccess.h"
#include "platform/dbserver/DbStatus.h"

struct sqlite3;

namespace zqplatform {
class StoreRoom;
class StoreWrite;
}

namespace zqdb {

constexpr int kDefaultBusyTimeoutMs = 10000;

// Opens an existing server file (create false) or a new one (create true:
// the file must not exist yet; it is made readable by its owner only, with
// the server's mark). A file the user may read but not write is opened for
// reading only where the engine can read it (sqlite3_db_readonly). A file that is not a server's is refused unchanged,
// kServerUnknown with the reason (zqplatform::storeFileProblem). The log
// files beside an existing file are kept after the connection closes only
// when they were there before it opened, until the caller takes the
// opening (keepLogFiles): a refused log-on or command leaves nothing beside
// the file that was not there.
// userName is what USER answers on this connection (null for none); it must
// outlive the connection.
DbStatus openServerFile(const std::string& path, bool create, const std::string* userName, sqlite3** db);

// Why this user may not use the server's file at path so: one that is not
// there is a name that does not resolve to a server (kServerUnknown); one
// it may not read, or not write with its log beside it (FileUse::kStore),
// is refused with the reason, naming the file and what is not allowed
// (kInsufficientPrivileges). Success when nothing is in the way.
DbStatus serverFileRefusal(const std::string& path, zqplatform::FileUse use);
// status of the connection db to the file at path, or where it failed and
// the file may not be read and written, that refusal: the engine, which
// opens a file it may not write for reading only, says of such a file only
// that a write or open failed. A file the user may read in a folder that
// cannot take its log files is refused by the folder, which is what keeps
// it from being read. A connection that reads only is refused by what it
// may not read (the file, a log file beside it); else the engine's reason
// is told in the system's words (zqplatform::readingFailure).
DbStatus withFileRefusal(const std::string& path, sqlite3* db, DbStatus status);

// Keeps the write-ahead log and its shared-memory index when the last
// connection closes, with the room they hold: the next connection then
// opens them as they are instead of making them again, so that a session
// can log on and read on a full disk.
void keepLogFiles(sqlite3* db);

// The server's error for an engine result code of a prepare (parsing true)
// or a step, with the engine's message as detail.
DbStatus statusFromEngine(sqlite3* db, int rc, bool parsing);
// The same for an engine message kept from the call that failed.
DbStatus statusFromEngine(const std::string& message, int rc, bool parsing);

// The engine's "disk full" for a write the disk reserve refused, with the
// refusal's cause and figures (zqplatform::StoreRoom::refusalText) and the
// reserve named by the server's setting; for a long log a reader keeps, that
// cause alone, as the disk may have room.
DbStatus reserveRefusal(const zqplatform::StoreRoom& room);

// The error of a write's begin, commit or rollback that failed last
// (zqplatform::StoreWrite::failureCode), or the reserve's refusal it was.
DbStatus writeFailure(const zqplatform::StoreWrite& write);

// Runs a statement without results on the engine directly (no dialect).
DbStatus runEngineStatement(sqlite3* db, const char* sql);

// Rolls back the transaction open on the connection, if one is: the undoing
// on a path that has failed already, or of a connection that closes.
void rollbackOpenTransaction(sqlite3* db);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_SQLITESUPPORT_H_
