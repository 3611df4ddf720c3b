#include "platform/common/StoreFileKind.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "platform/common/StoreFileAccess.h"
#include "platform/common/StoreOpening.h"

namespace zqplatform {

namespace {

// A table an opening of a store reads before it writes anything, with
// the columns it reads, as a select list.
struct ReadTable {
  const char* name;
  const char* columns;
};

struct KindText {
  StoreKind kind;
  std::int32_t mark;
  const char* owner;  // "server's": whose file it is
  const char* file;   // "a database server's file"
  // What tells this kind's files made before the marks: the tables its
  // opening reads, the first of them only this kind's files hold.
  std::span<const ReadTable> tables;
};

// A server's log-on reads its users and its settings; a queue manager's
// file is told by its table alone.
constexpr ReadTable kServerTables[] = {{"ZQDB_USER", "USER_NAME, SALT, PASSWORD_KEY, ITERATIONS"},
                                       {"ZQDB_SETTING", "NAME, VALUE"}};
constexpr ReadTable kManagerTables[] = {{"manager", "*"}};

constexpr KindText kKinds[] = {
    {StoreKind::kServer, kServerFileMark, "server's", "a database server's file", kServerTables},
    {StoreKind::kManager, kManagerFileMark, "queue manager's", "a queue manager's file", kManagerTables},
};

const KindText& textOf(StoreKind kind) { return kind == StoreKind::kServer ? kKinds[0] : kKinds[1]; }

// The engine's file header: its first 16 bytes name the format; the
// application id is the big-endian word at byte 68.
constexpr std::size_t kHeaderBytes = 100;
constexpr char kFormatName[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
constexpr std::size_t kMarkAt = 68;

// Up to kHeaderBytes of the file's beginning; false when it cannot be read.
// Read through the engine's own file layer, never a descriptor of its own:
// closing any descriptor of a file lets go of every lock the process holds
// on it, the engine's included, and other processes would then take this
// process's connections to the file for gone. The engine's layer keeps a
// descriptor whose file the process holds locks on open until they are let
// go of.
bool readHeader(const std::string& path, unsigned char* header, std::size_t* got) {
  *got = 0;
  sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
  sqlite3_filename name = sqlite3_create_filename(path.c_str(), "", "", 0, nullptr);
  auto* file = static_cast<sqlite3_file*>(files == nullptr ? nullptr : sqlite3_malloc(files->szOsFile));
  bool read = false;
  if (name != nullptr && file != nullptr) {
    file->pMethods = nullptr;
    // As a database file: only those share the process's locks.
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB;
    const int opened = files->xOpen(files, name, file, flags, &flags);
    sqlite3_int64 size = 0;
    if (opened == SQLITE_OK && file->pMethods->xFileSize(file, &size) == SQLITE_OK) {
      const int wanted = static_cast<int>(std::min<sqlite3_int64>(size, kHeaderBytes));
      read = wanted == 0 || file->pMethods->xRead(file, header, wanted, 0) == SQLITE_OK;
      if (read) *got = static_cast<std::size_t>(wanted);
    }
    const int reason = errno;
    if (file->pMethods != nullptr) file->pMethods->xClose(file);
    errno = reason;
  }
  sqlite3_free(file);
  sqlite3_free_filename(name);
  return read;
}

// Whether db holds every table kind reads, with its columns: empty when it
// does, else the engine's reason for the first it lacks ("no such column:
// SALT"). first tells whether it holds the first table, the kind's own.
std::string lackedTable(sqlite3* db, const KindText& kind, bool* first) {
  *first = false;
  for (const ReadTable& table : kind.tables) {
    // The table, and then its columns: only the engine's compile, which
    // reads the file's catalogue.
    for (const char* columns : {"*", table.columns}) {
      const std::string select = std::string("SELECT ") + columns + " FROM " + table.name;
      sqlite3_stmt* statement = nullptr;
      int rc = sqlite3_prepare_v2(db, select.c_str(), -1, &statement, nullptr);
      sqlite3_finalize(statement);
      if (rc != SQLITE_OK) return sqlite3_errmsg(db);
      *first = true;
    }
  }
  return std::string();
}

// The kind of an engine file without a mark, told by its tables; null for
// none of ours. When it holds the wanted kind's own table but not all the
// others it reads, lacked says what is missing.
const KindText* unmarkedKind(const std::string& path, const KindText& wanted, std::string* lacked) {
  sqlite3* db = nullptr;
  const KindText* found = nullptr;
  // Read only and as a file nobody changes: no lock is taken, and no log
  // or index is looked for or made beside it.
  if (sqlite3_open_v2(engineUri(path, "immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    for (const KindText& kind : kKinds) {
      bool holdsFirst = false;
      std::string lacking = lackedTable(db, kind, &holdsFirst);
      if (lacking.empty()) {
        found = &kind;
        break;
      }
      if (&kind == &wanted && holdsFirst) *lacked = lacking;
    }
  }
  sqlite3_close(db);
  return found;
}

}  // namespace

std::string storeFileProblem(const std::string& path, StoreKind wanted) {
  const KindText& want = textOf(wanted);
  unsigned char header[kHeaderBytes];
  std::size_t got = 0;
  if (path.empty() || !readHeader(path, header, &got)) {
    std::string problem = fileProblem(path, FileUse::kRead);
    return path + ": " + (problem.empty() ? std::strerror(errno) : problem);
  }
  const std::string notOurs = path + ": not a " + want.owner + " file";
  if (got == 0) return notOurs + " (empty)";
  if (got < kHeaderBytes || std::memcmp(header, kFormatName, sizeof kFormatName) != 0)
    return notOurs + " (file is not a database)";
  const std::int32_t mark =
      static_cast<std::int32_t>((std::uint32_t{header[kMarkAt]} << 24) | (std::uint32_t{header[kMarkAt + 1]} << 16) |
                                (std::uint32_t{header[kMarkAt + 2]} << 8) | std::uint32_t{header[kMarkAt + 3]});
  const KindText* kind = nullptr;
  for (const KindText& each : kKinds)
    if (mark == each.mark) kind = &each;
  std::string lacked;
  if (kind == nullptr && mark == 0) kind = unmarkedKind(path, want, &lacked);
  if (kind == &want) return std::string();
  if (kind != nullptr) return path + " is " + kind->file + ", not a " + want.owner;
  return notOurs + " (another program's database" + (lacked.empty() ? "" : ": " + lacked) + ")";
}

bool markStoreFile(sqlite3* db, StoreKind kind) {
  sqlite3_stmt* read = nullptr;
  bool marked = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &read, nullptr) == SQLITE_OK &&
                sqlite3_step(read) == SQLITE_ROW && sqlite3_column_int64(read, 0) == textOf(kind).mark;
  sqlite3_finalize(read);
  if (marked) return true;
  const std::string sql = "PRAGMA application_id=" + std::to_string(textOf(kind).mark);
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace zqplatform
