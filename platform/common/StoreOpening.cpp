#include "platform/common/StoreOpening.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>

#include "platform/common/StoreFileAccess.h"
#include "platform/common/StoreRoom.h"

namespace zqplatform {

namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Whether path lies on a file system mounted read-only: nobody writes it.
bool onReadOnlyFileSystem(const std::string& path) {
  struct statvfs system {};
  return ::statvfs(path.c_str(), &system) == 0 && (system.f_flag & ST_RDONLY) != 0;
}

}  // namespace

std::string engineUri(const std::string& path, const std::string& parameters) {
  std::string uri = !path.empty() && path.front() == '/' ? "file://" : "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return parameters.empty() ? uri : uri + "?" + parameters;
}

int openStoreFile(const std::string& path, int flags, sqlite3** db, std::string* refusal) {
  *db = nullptr;
  refusal->clear();
  const std::string wal = path + "-wal";
  struct stat info {};
  const bool owned = ::stat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid();
  const bool writes = ::access(path.c_str(), W_OK) == 0 && logFileProblem(path).empty();
  const bool logThere = exists(wal) && exists(path + "-shm");
  const bool readOnlySystem = onReadOnlyFileSystem(path);
  std::string uri;
  flags |= SQLITE_OPEN_URI;
  if (writes || (owned && !logThere && !readOnlySystem)) {
    uri = engineUri(path, "");
    flags |= SQLITE_OPEN_READWRITE;
  } else if (logThere) {
    // The layer opens no log that is not there for such a connection, and
    // the engine reads the index without writing it.
    uri = engineUri(path, "readonly_shm=1");
    flags |= SQLITE_OPEN_READONLY;
  } else if (readOnlySystem && !exists(wal)) {
    uri = engineUri(path, "immutable=1");
    flags |= SQLITE_OPEN_READONLY;
  } else {
    std::string why = fileProblem(path, FileUse::kStore);
    *refusal = path + ": its log files are not there, and a user who may not write the file (" +
               (why.empty() ? "read-only" : why) +
               ") makes none: its writers could not use them. It is read once a user who may write it has opened it";
    return SQLITE_CANTOPEN;
  }
  return sqlite3_open_v2(uri.c_str(), db, flags, StoreRoom::fileSystem());
}

}  // namespace zqplatform
