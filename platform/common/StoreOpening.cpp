#include "platform/common/StoreOpening.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/common/StoreFileAccess.h"
#include "platform/common/StoreLogFiles.h"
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

std::string readingFailure(sqlite3* db, int code) {
  switch (code) {
    case SQLITE_READONLY_RECOVERY:
      return "its log's index (the file's -shm) is being rebuilt or needs rebuilding, which only a user who may "
             "write the file does: it is read once such a user's opening has rebuilt it";
    case SQLITE_READONLY_CANTINIT:
    case SQLITE_READONLY_CANTLOCK:
      return "its log's index (the file's -shm) is not set up for readers, and only a user who may write the "
             "file sets it up: it is read once such a user has it open";
    default:
      break;
  }
  const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return std::string(text) + " (the engine's error " + std::to_string(code) + ")";
}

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
  const StoreOwner owner = storeOwnerOf(path);
  // Another user's file in a log file's place is used by no one; the layer
  // checks each again as the engine opens it.
  if (std::string foreign = foreignLogFile(path, owner); !foreign.empty()) {
    *refusal = path + ": " + foreign;
    return SQLITE_CANTOPEN;
  }
  struct stat info {};
  const bool owned = ::stat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid();
  if (owned) shareLogFiles(path, owner);
  const bool logThere = logFilesThere(path, owner);
  // Only the owner makes the store's log files (the superuser makes them
  // the owner's): another user's would be refused at the owner's opening.
  const bool makesLogs = owned || ::geteuid() == 0;
  const bool writes = ::access(path.c_str(), W_OK) == 0 && logFileProblem(path).empty();
  const bool readOnlySystem = onReadOnlyFileSystem(path);
  std::string uri;
  flags |= SQLITE_OPEN_URI;
  if ((writes && (logThere || makesLogs)) || (owned && !logThere && !readOnlySystem)) {
    uri = engineUri(path, "");
    flags |= SQLITE_OPEN_READWRITE;
  } else if (logThere) {
    if (std::string problem = logReadProblem(path); !problem.empty()) {
      *refusal = path + ": " + problem;
      return SQLITE_CANTOPEN;
    }
    // The layer opens no log that is not there for such a connection, and
    // the engine reads the index without writing it.
    uri = engineUri(path, "readonly_shm=1");
    flags |= SQLITE_OPEN_READONLY;
  } else if (readOnlySystem && !exists(wal)) {
    uri = engineUri(path, "immutable=1");
    flags |= SQLITE_OPEN_READONLY;
  } else if (writes) {
    *refusal = path + ": its log files are not there, and only its owner (" + userText(info.st_uid) +
               ") makes them: the store uses no other user's. It is opened once its owner has opened it";
    return SQLITE_CANTOPEN;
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
