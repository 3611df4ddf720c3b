// How a store's file is opened with the engine, for both stores alike, so
// that a user who may only read it leaves nothing beside it that would stop
// its writers.
//
// The engine reads a store's file through two log files beside it (the
// write-ahead log, path-wal, and its shared index, path-shm), and makes
// them at a connection's first read when they are not there: owned by the
// connection's user, with the file's mode. Made by a user who may not write
// the file, they could not be written by its owner, who would then be
// refused every write, nor, in a folder with the sticky bit, removed by
// him. So:
//  - a user who may write the file and its log files opens it to read and
//    write, and the engine makes what is missing;
//  - a user who may not opens it for reading only, through its log files
//    when both are there: the engine reads their index without writing it,
//    and sees every writer's work as it commits. He makes neither file;
//  - on a file system mounted read-only, where nobody writes, a file
//    without a log is read as it stands;
//  - the file's owner may make them too (he can always change what he
//    owns); they are made writable by him (StoreRoom's layer), so a file
//    made read-only and later writable again is written as before;
//  - only the owner's log files are used, and only he makes them (or the
//    superuser, making them his): anything else in their place is refused
//    naming it (StoreLogFiles.h), and a user other than the owner who may
//    write the file is refused while they are not there;
//  - every opening by the file's owner gives his log files the file's
//    group and read permissions (shareLogFiles): made while the file was
//    his only, they would keep out those he later lets read it, and
//    narrowed, the file's latest writes would stay readable in them;
//  - a user who may not read a log file that is there is refused naming it,
//    its owner and mode and what differs from what the owner's opening
//    gives it (the file's group, its read permissions);
//  - anyone else is refused, saying why and what to do.
#ifndef ZQ_PLATFORM_COMMON_STOREOPENING_H_
#define ZQ_PLATFORM_COMMON_STOREOPENING_H_

#include <string>

struct sqlite3;

namespace zqplatform {

// Opens the store's file at path under StoreRoom::fileSystem(), as above,
// with the engine's flags besides reading and writing (SQLITE_OPEN_NOMUTEX
// and the like). As sqlite3_open_v2: SQLITE_OK with *db open (for reading
// only where sqlite3_db_readonly says so), else the engine's code, *db then
// to be closed by the caller. Where the opening is refused before the
// engine is asked, SQLITE_CANTOPEN, *db null, and *refusal says why, naming
// the file ("PATH: its log files are not there, and a user who may not
// write the file (...) makes none: ...").
int openStoreFile(const std::string& path, int flags, sqlite3** db, std::string* refusal);

// Why the engine failed a connection that reads only (openStoreFile opened
// it for reading), given its extended code: where the engine speaks of a
// write it would have to make (its log's index to rebuild or to set up),
// what keeps the reader out and until when; else the engine's own text,
// with the code.
std::string readingFailure(sqlite3* db, int code);

// The engine's name of the file at path as a URI, with parameters (empty,
// or "immutable=1" and the like).
std::string engineUri(const std::string& path, const std::string& parameters);

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_STOREOPENING_H_
