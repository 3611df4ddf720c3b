#include "platform/dbserver/SqliteSupport.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/common/StoreFileAccess.h"
#include "platform/common/StoreFileKind.h"
#include "platform/common/StoreFilePath.h"
#include "platform/common/StoreLog.h"
#include "platform/common/StoreOpening.h"
#include "platform/common/StoreRoom.h"
#include "platform/common/StoreWrite.h"
#include "platform/dbserver/DbValue.h"
#include "platform/dbserver/ServerSettings.h"

namespace zqdb {

namespace {

std::string_view argText(sqlite3_value* value) {
  const unsigned char* text = sqlite3_value_text(value);
  return text == nullptr ? std::string_view()
                         : std::string_view(reinterpret_cast<const char*>(text), sqlite3_value_bytes(value));
}

bool anyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  }
  return false;
}

void userFunction(sqlite3_context* context, int, sqlite3_value**) {
  const auto* user = static_cast<const std::string*>(sqlite3_user_data(context));
  if (user == nullptr) {
    sqlite3_result_null(context);
  } else {
    sqlite3_result_text(context, user->c_str(), static_cast<int>(user->size()), SQLITE_TRANSIENT);
  }
}

void sysdateFunction(sqlite3_context* context, int, sqlite3_value**) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  sqlite3_result_text(context, digits, 14, SQLITE_TRANSIENT);
}

// RPAD(text, length [, pad]): the text cut or padded on the right to length bytes.
void rpadFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(context);
  std::string_view text = argText(argv[0]);
  sqlite3_int64 length = sqlite3_value_int64(argv[1]);
  std::string_view pad = argc > 2 ? argText(argv[2]) : std::string_view(" ");
  if (length <= 0 || pad.empty()) return sqlite3_result_null(context);
  if (length > 1000000) return sqlite3_result_error(context, "RPAD length too large", -1);
  std::string result(text.substr(0, static_cast<size_t>(length)));
  while (result.size() < static_cast<size_t>(length)) {
    result += pad.substr(0, static_cast<size_t>(length) - result.size());
  }
  sqlite3_result_text(context, result.data(), static_cast<int>(result.size()), SQLITE_TRANSIENT);
}

void hextorawFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(context);
  std::string bytes;
  if (!hexToBytes(argText(argv[0]), &bytes)) return sqlite3_result_error(context, "hextoraw: not hex digits", -1);
  sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// Reads a date by a picture of YYYY, MM, DD, HH24, HH, MI, SS and literal
// characters; fields the picture leaves out are 01 (month, day) or 00.
bool readDate(std::string_view text, std::string_view picture, std::string* digits) {
  struct Field {
    const char* name;
    size_t width;
    size_t at;  // place in the 14 digits
  };
  static const Field kFields[] = {{"YYYY", 4, 0}, {"HH24", 2, 8}, {"MM", 2, 4}, {"DD", 2, 6},
                                  {"HH", 2, 8},   {"MI", 2, 10},  {"SS", 2, 12}};
  std::string result = "00000101000000";
  std::string upper(picture);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t p = 0, t = 0;
  while (p < upper.size()) {
    const Field* field = nullptr;
    for (const Field& f : kFields) {
      if (upper.compare(p, std::strlen(f.name), f.name) == 0) {
        field = &f;
        break;
      }
    }
    if (field == nullptr) {
      if (t >= text.size() || text[t] != picture[p]) return false;
      ++p, ++t;
      continue;
    }
    if (t + field->width > text.size()) return false;
    for (size_t i = 0; i < field->width; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[t + i]))) return false;
    }
    result.replace(field->at, field->width, text.substr(t, field->width));
    p += std::strlen(field->name);
    t += field->width;
  }
  if (t != text.size() || !isDateDigits(result)) return false;
  *digits = result;
  return true;
}

void toDateFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(context);
  std::string digits;
  std::string_view picture = argc > 1 ? argText(argv[1]) : std::string_view("YYYYMMDDHH24MISS");
  if (!readDate(argText(argv[0]), picture, &digits)) {
    return sqlite3_result_error(context, "to_date: text does not match the picture", -1);
  }
  sqlite3_result_text(context, digits.data(), 14, SQLITE_TRANSIENT);
}

void nvlFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  sqlite3_result_value(context, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

// Case-sensitive LIKE: '%' any run, '_' one byte, an optional escape byte.
bool likeMatch(std::string_view pattern, std::string_view text, int escape) {
  size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '%') {
      starP = ++p;
      starT = t;
      continue;
    }
    if (p < pattern.size()) {
      char want = pattern[p];
      bool literal = escape >= 0 && want == static_cast<char>(escape) && p + 1 < pattern.size();
      if (literal) want = pattern[p + 1];
      if ((!literal && want == '_') || want == text[t]) {
        p += literal ? 2 : 1;
        ++t;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    t = ++starT;
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(context);
  int escape = -1;
  if (argc > 2) {
    std::string_view esc = argText(argv[2]);
    if (esc.size() != 1) return sqlite3_result_error(context, "LIKE escape must be one character", -1);
    escape = static_cast<unsigned char>(esc[0]);
  }
  sqlite3_result_int(context, likeMatch(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

struct FunctionEntry {
  const char* name;
  int argc;
  void (*function)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic;
};

const FunctionEntry kFunctions[] = {
    {"zq_sysdate", 0, sysdateFunction, false},
    {"rpad", 2, rpadFunction, true},
    {"rpad", 3, rpadFunction, true},
    {"hextoraw", 1, hextorawFunction, true},
    {"to_date", 1, toDateFunction, true},
    {"to_date", 2, toDateFunction, true},
    {"nvl", 2, nvlFunction, true},
    {"like", 2, likeFunction, true},
    {"like", 3, likeFunction, true},
};

DbStatus registerFunctions(sqlite3* db, const std::string* userName) {
  int rc = sqlite3_create_function(db, "zq_user", 0, SQLITE_UTF8, const_cast<std::string*>(userName), userFunction,
                                   nullptr, nullptr);
  for (const FunctionEntry& entry : kFunctions) {
    if (rc != SQLITE_OK) break;
    int flags = SQLITE_UTF8 | (entry.deterministic ? SQLITE_DETERMINISTIC : 0);
    rc = sqlite3_create_function(db, entry.name, entry.argc, flags, nullptr, entry.function, nullptr, nullptr);
  }
  return rc == SQLITE_OK ? DbStatus::success() : statusFromEngine(db, rc, false);
}

DbStatus makeOwnerOnlyFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return DbStatus::error(kInternal, "cannot create " + path + ": " + std::strerror(errno));
  ::close(fd);
  return DbStatus::success();
}

// Why an opening of a server's file failed, by the file and its folder. A
// file the user may read but, by its mode, not write is read where its
// folder takes the log files beside it: where the folder cannot, the folder
// is why, not the file's mode. A connection that reads only is refused by
// what it must read (the file, its log files), not by the write it is not
// asked to make: where nothing keeps it from them, the engine's reason is
// why.
DbStatus openingRefusal(const std::string& path, sqlite3* db, const DbStatus& engineStatus) {
  const std::string log = path + "-wal";
  if (::access(path.c_str(), R_OK) == 0 && ::access(path.c_str(), W_OK) != 0 && errno == EACCES &&
      ::access(log.c_str(), F_OK) != 0) {
    std::string folder = zqplatform::fileProblem(log, zqplatform::FileUse::kNewFile);
    if (!folder.empty()) return DbStatus::error(kInsufficientPrivileges, "the server's file " + path + ": " + folder);
  }
  if (db == nullptr || sqlite3_db_readonly(db, "main") != 1) {
    DbStatus refused = serverFileRefusal(path, zqplatform::FileUse::kStore);
    return refused.ok() ? engineStatus : refused;
  }
  DbStatus refused = serverFileRefusal(path, zqplatform::FileUse::kStoreRead);
  if (!refused.ok()) return refused;
  return DbStatus::error(engineStatus.code, "the server's file " + path + ": " +
                                                zqplatform::readingFailure(db, sqlite3_extended_errcode(db)));
}

}  // namespace

DbStatus serverFileRefusal(const std::string& path, zqplatform::FileUse use) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return DbStatus::error(kServerUnknown, path + ": " + std::strerror(errno));
  std::string problem = zqplatform::fileProblem(path, use);
  if (problem.empty()) return DbStatus::success();
  return DbStatus::error(kInsufficientPrivileges, "the server's file " + path + ": " + problem);
}

DbStatus withFileRefusal(const std::string& path, sqlite3* db, DbStatus status) {
  return status.ok() ? status : openingRefusal(path, db, status);
}

void keepLogFiles(sqlite3* db) {
  int keep = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
}

DbStatus statusFromEngine(sqlite3* db, int rc, bool parsing) {
  return statusFromEngine(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc, parsing);
}

DbStatus statusFromEngine(const std::string& message, int rc, bool parsing) {
  switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return DbStatus::error(kUniqueViolated, message);
    case SQLITE_CONSTRAINT_NOTNULL:
      return DbStatus::error(kNullRequired, message);
    case SQLITE_CONSTRAINT_CHECK:
      return DbStatus::error(kCheckViolated, message);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return DbStatus::error(kParentMissing, message);
    case SQLITE_BUSY_SNAPSHOT:
      return DbStatus::error(kDeadlock, message);
    default:
      break;
  }
  int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return DbStatus::error(kLockTimeout, message);
  if (primary == SQLITE_ERROR && message.rfind("no such table", 0) == 0) return DbStatus::error(kNoSuchTable, message);
  if (primary == SQLITE_ERROR && message.rfind("no such column", 0) == 0) {
    return DbStatus::error(kInvalidIdentifier, message);
  }
  if (primary == SQLITE_CONSTRAINT) return DbStatus::error(kCheckViolated, message);
  if (primary == SQLITE_AUTH) return DbStatus::error(kInsufficientPrivileges, message);
  return DbStatus::error(parsing ? kNotUnderstood : kInternal, message);
}

DbStatus reserveRefusal(const zqplatform::StoreRoom& room) {
  const std::string refusal = room.refusalText(settings::kDiskReserveBytes.name);
  // A long log a reader keeps is its own cause, whatever room the disk has.
  if (!room.refusedForRoom()) return DbStatus::error(kInternal, refusal);
  return DbStatus::error(kInternal, "database or disk is full (" + refusal + ")");
}

DbStatus writeFailure(const zqplatform::StoreWrite& write) {
  const int code = write.failureCode();
  if (write.room().refusal() != zqplatform::StoreRoom::Refusal::kNone && (code == SQLITE_OK || (code & 0xff) == SQLITE_FULL))
    return reserveRefusal(write.room());
  return statusFromEngine(write.failureMessage(), code, false);
}

DbStatus runEngineStatement(sqlite3* db, const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  sqlite3_free(message);
  return rc == SQLITE_OK ? DbStatus::success() : statusFromEngine(db, sqlite3_extended_errcode(db), false);
}

void rollbackOpenTransaction(sqlite3* db) {
  // The caller reports its own outcome; a rollback the engine refuses
  // leaves the transaction to end with the connection, which undoes it.
  if (!sqlite3_get_autocommit(db)) (void)runEngineStatement(db, "ROLLBACK");
}

DbStatus openServerFile(const std::string& path, bool create, const std::string* userName, sqlite3** db) {
  *db = nullptr;
  if (create) {
    DbStatus made = makeOwnerOnlyFile(path);
    if (!made.ok()) return made;
    zqplatform::removeLeftLogFiles(path);
  } else if (DbStatus refused = serverFileRefusal(path, zqplatform::FileUse::kRead); !refused.ok()) {
    return refused;
  } else if (std::string problem = zqplatform::storeFileProblem(path, zqplatform::StoreKind::kServer);
             !problem.empty()) {
    // The engine would make an empty or foreign file a database of its own.
    return DbStatus::error(kServerUnknown, problem);
  }
  // The log files the engine makes beside the file are kept only once the
  // opening is taken (keepLogFiles): the last connection of a refused one
  // closes with them removed, and the folder is as it was.
  const bool logWasThere = ::access((path + "-wal").c_str(), F_OK) == 0;
  sqlite3* handle = nullptr;
  // Under the layer that holds a session's writes to the disk reserve; for
  // reading only where the user may not write it.
  std::string refusal;
  int rc = zqplatform::openStoreFile(path, SQLITE_OPEN_NOMUTEX, &handle, &refusal);
  if (!refusal.empty()) return DbStatus::error(kInsufficientPrivileges, "the server's file " + refusal);
  if (rc != SQLITE_OK) {
    DbStatus status = openingRefusal(
        path, nullptr,
        DbStatus::error(kServerUnknown,
                        path + ": " + (handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc))));
    sqlite3_close(handle);
    return status;
  }
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_timeout(handle, kDefaultBusyTimeoutMs);
  if (create || logWasThere) keepLogFiles(handle);
  DbStatus status = DbStatus::success();
  if (create && !zqplatform::markStoreFile(handle, zqplatform::StoreKind::kServer))
    status = statusFromEngine(handle, sqlite3_extended_errcode(handle), false);
  if (status.ok()) status = runEngineStatement(handle, "PRAGMA journal_mode=WAL");
  // A file made before servers carried their mark gets it now, so that its
  // header tells it from then on; one this connection cannot write keeps
  // being told by its tables.
  if (status.ok() && !create) (void)zqplatform::markStoreFile(handle, zqplatform::StoreKind::kServer);
  // Without it the log keeps the room a large write took, and a large
  // delete needs as much room again.
  if (status.ok()) (void)zqplatform::limitLogRoom(handle);
  if (status.ok()) status = runEngineStatement(handle, "PRAGMA foreign_keys=ON");
  if (status.ok()) status = registerFunctions(handle, userName);
  if (!status.ok()) {
    DbStatus refused = withFileRefusal(path, handle, status);
    sqlite3_close(handle);
    return refused;
  }
  *db = handle;
  return status;
}

}  // namespace zqdb
