// What a file given as a store holds: the file of a database server, of a
// queue manager, or something else. The engine opens any file and, at its
// first write, makes an empty or foreign one its own and puts its log files
// beside it; so a store's file is recognised before the engine opens it,
// from its first bytes, and a file that is not one is left as it is.
//
// Each kind of store carries its mark in the engine's file header (the
// application id), written when the file is made, before the file's log
// beside it holds anything. A server's file made before servers carried a
// mark is told by its tables: it is one only when it holds every table a
// log-on reads, with the columns read, and it gets its mark at its next
// opening.
#ifndef ZQ_PLATFORM_COMMON_STOREFILEKIND_H_
#define ZQ_PLATFORM_COMMON_STOREFILEKIND_H_

#include <cstdint>
#include <string>

struct sqlite3;

namespace zqplatform {

enum class StoreKind { kServer, kManager };

// The marks, as the engine's application id: "ZQDB" and "ZQMQ".
constexpr std::int32_t kServerFileMark = 0x5A514442;
constexpr std::int32_t kManagerFileMark = 0x5A514D51;

// Why the file at path is no store of kind wanted, in the system's words
// and naming the file:
//   "PATH: not a server's file (empty)"            (or "(file is not a database)",
//                                                   "(another program's database)",
//                                                   "(another program's database:
//                                                     no such table: ZQDB_SETTING)")
//   "PATH is a queue manager's file, not a server's"
//   "PATH: No such file or directory"               (and other reasons it cannot be read)
// Empty when it is one. Only reads the file: nothing is written to it or
// made beside it.
std::string storeFileProblem(const std::string& path, StoreKind wanted);

// Writes kind's mark into the header of db's main file, unless it is there
// already. Run on a file just made before its journal mode is changed, the
// mark is in the file itself at once, not only in its log. False when the
// engine refused.
bool markStoreFile(sqlite3* db, StoreKind kind);

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_STOREFILEKIND_H_
