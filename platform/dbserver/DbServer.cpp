/*
 * Opens or creates a server's SQLite file and runs scripts, account changes and settings against
 * it. Changes go through writing(), which begins a write, runs the given work, and commits on
 * success or rolls back on failure. If a transaction is already open, writing() only runs the
 * work, so calls made from inside inTransaction become part of that one transaction. Whether one
 * is open is read from SQLite's autocommit flag on the shared connection. Scripts are split, each
 * statement is rewritten from the dialect and stepped in turn, and names added to the catalogue
 * are recorded before the commit.
 */
#include "platform/dbserver/DbServer.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/common/StoreFilePath.h"
#include "platform/common/WriteTurn.h"
#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/ServerPath.h"
#include "platform/dbserver/ServerSettings.h"
#include "platform/dbserver/SqlDialect.h"
#include "platform/dbserver/SqlScript.h"
#include "platform/dbserver/SqlTokenizer.h"
#include "platform/dbserver/SqliteSupport.h"
#include "platform/dbserver/SystemTables.h"
#include "platform/dbserver/TableOwners.h"

namespace zqdb {

namespace {

// Runs one statement of a script through the dialect. A script's COMMIT
// commits and goes on in a new transaction (commitAndGoOn); a script that
// joined a caller's transaction may not commit it.
DbStatus runScriptStatement(sqlite3* db, StatementSandbox& sandbox, const ScriptStatement& statement, bool joined,
                            const std::function<DbStatus()>& commitAndGoOn) {
  RewrittenSql rewritten;
  DbStatus status = rewriteSql(statement.text, &rewritten);
  if (status.ok() && rewritten.kind == StatementKind::Block) {
    status = DbStatus::error(kNotUnderstood, "blocks run in sessions, not in scripts");
  }
  if (status.ok() && rewritten.kind == StatementKind::Sql && !rewritten.placeholders.empty()) {
    status = DbStatus::error(kNotAllBound, "a script has no binds");
  }
  if (!status.ok()) {
    // The rewriter counts from the start of this statement, the caller from the start of the
    // script. An error at 7 in a statement that begins at 120 is reported at 127.
    status.parseOffset += static_cast<int>(statement.offset);
    return status;
  }
  switch (rewritten.kind) {
    case StatementKind::Commit:
      if (joined)
        return DbStatus::error(kNotUnderstood, "a script inside a transaction cannot commit",
                               static_cast<int>(statement.offset));
      return commitAndGoOn();
    case StatementKind::Rollback:
      return DbStatus::error(kNotUnderstood, "a script cannot roll back", static_cast<int>(statement.offset));
    default:
      break;
  }
  sqlite3_stmt* stmt = nullptr;
  // Compiled only when its turn comes, so a statement can use a table that an earlier one in the
  // same script created.
  int rc = sqlite3_prepare_v2(db, rewritten.text.c_str(), -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    status = sandbox.engineStatus(db, true);
    int offset = sqlite3_error_offset(db);
    // SQLite's offset counts in the rewritten text, so it is mapped back to the original before
    // the statement's own offset is added. SQLite gives -1 when the error belongs to no particular
    // token; that becomes 0, the start of the rewritten text.
    status.parseOffset = static_cast<int>(statement.offset + rewritten.originalOffset(offset < 0 ? 0 : offset));
    return status;
  }
  // Rows are dropped, but a query is still stepped to its end so that an error on a later row is
  // noticed.
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  // Taken before the finalize, while the connection still holds the error of the failed step.
  if (rc != SQLITE_DONE) status = sandbox.engineStatus(db, false);
  sqlite3_finalize(stmt);
  // A failure while running has no position inside the text, so it points at the start of the
  // statement.
  if (!status.ok()) status.parseOffset = static_cast<int>(statement.offset);
  return status;
}

DbStatus readFile(const std::string& path, std::string* text) {
  // Binary mode keeps the bytes as they are stored, so error offsets count the file's own bytes.
  // An empty file gives an empty text and success.
  std::ifstream in(path, std::ios::binary);
  if (!in) return DbStatus::error(kInternal, "cannot read " + path + ": " + std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return DbStatus::success();
}

}  // namespace

// Takes over the open connection, which the destructor closes. write_ is built from the member
// path_, since the parameter has been moved from by then; path_ must therefore stay declared
// before write_ in the class.
DbServer::DbServer(sqlite3* db, std::string path, int iterations)
    : db_(db), path_(std::move(path)), iterations_(iterations), write_(path_, kWriteOrder, kDefaultBusyTimeoutMs) {
  sandbox_.install(db_);
  write_.attach(db_);
  // Made only for a file known to be a server's, by an opening that may
  // write it.
  if (sqlite3_db_readonly(db_, "main") != 1) write_.openTurns(path_);
}

DbServer::~DbServer() {
  // Detached first, while the connection it was attached to still exists.
  write_.detach();
  sqlite3_close_v2(db_);
}

// Puts the disk reserve's refusal in place of an error when the room has one, as the engine's own
// error would not tell the cause. A script's error passes here twice, in runStatements and again
// in writing(); the comparison looks only at the beginning of the text, so a refusal that has
// gained " (statement 3)" keeps it.
DbStatus DbServer::withRoomReason(DbStatus status) const {
  if (status.ok() || write_.room().refusal() == zqplatform::StoreRoom::Refusal::kNone) return status;
  DbStatus refusal = reserveRefusal(write_.room());
  // Told once, whatever was added to it since.
  return status.text.compare(0, refusal.text.size(), refusal.text) == 0 ? status : refusal;
}

DbStatus DbServer::writing(zqplatform::StoreRoom::Use use, const std::function<DbStatus()>& work) {
  // The outer call owns the transaction: no new write begins, use is not looked at, and an error
  // is only handed back for the outer call to roll back.
  if (!sqlite3_get_autocommit(db_)) return work();
  // As the server's setting stands for this command (a command before may
  // have set it).
  write_.room().setReserve(diskReserveSetting(db_, DbConnection::kDefaultDiskReserveBytes));
  DbStatus status;
  switch (write_.begin(use)) {
    case zqplatform::StoreWrite::Begun::kBegun:
      break;
    case zqplatform::StoreWrite::Begun::kRefused:
      return reserveRefusal(write_.room());
    case zqplatform::StoreWrite::Begun::kTimedOut:
      return DbStatus::error(kLockTimeout, "the wait for the server's write turn timed out");
    case zqplatform::StoreWrite::Begun::kFailed:
      return writeFailure(write_);
  }
  // The work may itself commit and begin again, as a script's COMMIT does. The commit or rollback
  // below then covers only what came after the last such point.
  status = work();
  if (status.ok() && !write_.commit()) status = writeFailure(write_);
  // Also reached when the commit failed. The rollback's own result is ignored so that the first
  // error is the one reported.
  if (!status.ok()) (void)write_.rollback();
  return withRoomReason(status);
}

DbStatus DbServer::create(std::string_view name, const ServerOptions& options, std::unique_ptr<DbServer>* out) {
  out->reset();
  std::string path;
  if (!resolveServerPath(name, &path)) return DbStatus::error(kServerUnknown, std::string(name));
  sqlite3* db = nullptr;
  DbStatus status = openServerFile(path, true, nullptr, &db);
  if (!status.ok()) return status;
  // A smaller count from the caller is raised to the minimum, and the raised count is what both
  // the tables and this object get.
  const int iterations = std::max(options.passwordIterations, PasswordHash::kMinimumIterations);
  std::unique_ptr<DbServer> made(new DbServer(db, path, iterations));
  status = made->writing(zqplatform::StoreRoom::Use::kAdds, [&] { return createSystemTables(db, iterations); });
  if (!status.ok()) {
    // Destroying the object closes the connection, which has to happen before its files are
    // removed.
    made.reset();
    // Nothing is left of a server that was never made. No other connection
    // uses these files: one takes a file for a server only by its tables,
    // which were never committed.
    std::error_code ignored;
    // Failures to remove are ignored, so the caller sees why the creation failed.
    std::filesystem::remove(path, ignored);
    zqplatform::removeLeftLogFiles(path);
    std::filesystem::remove(path + zqplatform::WriteTurn::kFileSuffix, ignored);
    return status;
  }
  *out = std::move(made);
  return status;
}

DbStatus DbServer::open(std::string_view name, std::unique_ptr<DbServer>* out) {
  out->reset();
  std::string path;
  if (!resolveServerPath(name, &path)) return DbStatus::error(kServerUnknown, std::string(name));
  sqlite3* db = nullptr;
  DbStatus status = openServerFile(path, false, nullptr, &db);
  int iterations = 0;
  bool lacksList = false;
  // The count comes from the file, so passwords set after reopening are hashed with the server's
  // own number of iterations.
  if (status.ok()) status = readIterations(db, &iterations);
  if (status.ok()) status = lacksSchemaObjectList(db, &lacksList);
  if (!status.ok()) {
    // No DbServer owns the connection yet, so it is closed by hand; SQLite ignores a null pointer
    // here.
    sqlite3_close_v2(db);
    return status;
  }
  keepLogFiles(db);
  std::unique_ptr<DbServer> opened(new DbServer(db, path, iterations));
  // A file made before the server kept its schema's names gets the list as
  // every command writes. One that cannot take it now (its disk below the
  // reserve, say) opens without it, as a session's log-on does, so that the
  // commands that free room run; the first command that adds gives it the
  // list (schemaChanged).
  if (lacksList) (void)opened->writing(zqplatform::StoreRoom::Use::kAdds, [db] { return addSchemaObjectList(db); });
  *out = std::move(opened);
  return DbStatus::success();
}

// Takes the catalogue's names from before the work. It runs inside the same transaction as the
// work, so the new objects and their records are committed or rolled back together.
DbStatus DbServer::schemaChanged(zqplatform::StoreRoom::Use use, const std::set<std::string>& before) {
  bool lacksList = false;
  DbStatus status = lacksSchemaObjectList(db_, &lacksList);
  if (!status.ok()) return status;
  if (!lacksList) return recordSchemaObjects(db_, before);
  // A file its opening could not give the list: a command that adds gives
  // it now, counting all the catalogue holds, the command's own objects
  // too, as the schema's; one that frees room leaves it to a later one.
  return use == zqplatform::StoreRoom::Use::kAdds ? addSchemaObjectList(db_) : DbStatus::success();
}

DbStatus DbServer::storePassword(std::string_view user, std::string_view password, bool isNew) {
  if (!isValidAccountName(user)) return DbStatus::error(kLogonDenied, "not a valid user name");
  if (password.empty()) return DbStatus::error(kLogonDenied, "empty password");
  PasswordHash hash;
  // Hashed before the write begins, so that outside an open transaction other writers do not wait
  // for the slow hashing.
  if (!PasswordHash::make(password, iterations_, &hash)) return DbStatus::error(kInternal, "password hashing failed");
  return writing(zqplatform::StoreRoom::Use::kAdds,
                 [&] { return writePasswordHash(db_, upperCase(user), hash, isNew); });
}

DbStatus DbServer::addUser(std::string_view user, std::string_view password) {
  return storePassword(user, password, true);
}

DbStatus DbServer::setPassword(std::string_view user, std::string_view password) {
  return storePassword(user, password, false);
}

DbStatus DbServer::grantRole(std::string_view user, std::string_view role) {
  if (!isValidAccountName(user) || !isValidAccountName(role)) {
    return DbStatus::error(kLogonDenied, "not a valid user or role name");
  }
  // Both names are folded to upper case, as storePassword does for users, so a grant to "anna"
  // reaches the account stored as ANNA.
  return writing(zqplatform::StoreRoom::Use::kAdds, [&] { return insertRoleGrant(db_, upperCase(user), upperCase(role)); });
}

DbStatus DbServer::addTableOwners(std::string_view user, const std::vector<std::string>& tables) {
  if (!isValidAccountName(user)) return DbStatus::error(kLogonDenied, "not a valid user name");
  const std::string upperUser = upperCase(user);
  return writing(zqplatform::StoreRoom::Use::kAdds, [&] {
    PasswordHash hash;
    bool known = false;
    // Looked up inside the write, so the user cannot disappear between this check and the records
    // below.
    DbStatus status = readPasswordHash(db_, upperUser, &hash, &known);
    if (status.ok() && !known) status = DbStatus::error(kLogonDenied, "no user " + upperUser);
    // A table named twice is recorded once: the second naming finds the
    // first's record, which is no other maker's.
    std::set<std::string> recorded;
    for (size_t i = 0; status.ok() && i < tables.size(); ++i) {
      // Folded before the duplicate check: "emp" and "EMP" both become EMP, the first insert
      // returns true, the second false, and one record is added.
      const std::string table = upperCase(tables[i]);
      if (recorded.insert(table).second) status = addOlderTableOwner(db_, table, upperUser);
    }
    return status;
  });
}

DbStatus DbServer::setSetting(std::string_view name, std::string_view value) {
  if (!isValidAccountName(name)) return DbStatus::error(kValueError, "not a valid setting name");
  // Only the name is folded to upper case; the value is handed on exactly as given.
  return writing(zqplatform::StoreRoom::Use::kAdds,
                 [&] { return writeSetting(db_, upperCase(name), std::string(value)); });
}

DbStatus DbServer::runStatements(std::string_view text) {
  std::vector<ScriptStatement> statements;
  size_t errorOffset = 0;
  // The whole script is split before anything runs, so a script with unterminated text changes
  // nothing.
  if (!splitSqlScript(text, &statements, &errorOffset)) {
    return DbStatus::error(kNotUnderstood, "unterminated text", static_cast<int>(errorOffset));
  }
  // Inside inTransaction the statements join it; it commits or rolls back.
  const bool joined = !sqlite3_get_autocommit(db_);
  // Handles a COMMIT within the script. The next write begins at once, because the statements that
  // follow, and the final commit in writing(), need an open transaction. If it cannot begin, the
  // error ends the script.
  auto commitAndGoOn = [this] {
    if (!write_.commit()) return writeFailure(write_);
    return write_.begin(zqplatform::StoreRoom::Use::kAdds) == zqplatform::StoreWrite::Begun::kBegun
               ? DbStatus::success()
               : writeFailure(write_);
  };
  return writing(zqplatform::StoreRoom::Use::kAdds, [&] {
    std::set<std::string> before;
    // The names are read once, before the first statement, so the comparison at the end also
    // covers objects made before a COMMIT in the script. A joined script skips both steps, since
    // inTransaction does them for the whole transaction. The flag was read before writing() began,
    // as autocommit is off in here either way.
    DbStatus status = joined ? DbStatus::success() : readCatalogueNames(db_, &before);
    for (size_t i = 0; status.ok() && i < statements.size(); ++i) {
      status = withRoomReason(runScriptStatement(db_, sandbox_, statements[i], joined, commitAndGoOn));
      // Counted from 1: a failure at i = 2 is told as statement 3.
      if (!status.ok()) status.text += " (statement " + std::to_string(i + 1) + ")";
    }
    if (status.ok() && !joined) status = schemaChanged(zqplatform::StoreRoom::Use::kAdds, before);
    return status;
  });
}

DbStatus DbServer::runSqlText(std::string_view text) { return runStatements(text); }

// Runs several calls as one unit. While work runs autocommit is off, so methods such as
// setPassword or runSqlText join instead of committing by themselves. A nested call is refused,
// since its caller would expect a commit of its own.
DbStatus DbServer::inTransaction(const std::function<DbStatus()>& work, zqplatform::StoreRoom::Use use) {
  if (!sqlite3_get_autocommit(db_)) return DbStatus::error(kNotUnderstood, "a transaction is already open");
  return writing(use, [&] {
    std::set<std::string> before;
    DbStatus status = readCatalogueNames(db_, &before);
    if (status.ok()) status = work();
    if (status.ok()) status = schemaChanged(use, before);
    return status;
  });
}

DbStatus DbServer::inReadTransaction(const std::function<DbStatus()>& work) {
  if (!sqlite3_get_autocommit(db_)) return DbStatus::error(kNotUnderstood, "a transaction is already open");
  // A plain BEGIN takes no lock yet; the first read fixes the state that the later reads in work
  // also see.
  DbStatus status = runEngineStatement(db_, "BEGIN");
  if (status.ok()) status = work();
  // Ends the transaction whether work succeeded or not. Anything work wrote, even through methods
  // that join, is undone.
  rollbackOpenTransaction(db_);
  return status;
}

// Runs the text as SQLite's own SQL, without the dialect rewriting that scripts get. It reads the
// first column of the first row, where a NULL reads as 0, and leaves value untouched when there is
// no row or an error.
DbStatus DbServer::queryInteger(std::string_view sql, const std::vector<std::string>& texts, int64_t* value) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return sandbox_.engineStatus(db_, true);
  // The first text goes to parameter 1, the second to parameter 2. One text too many makes the
  // bind fail, which skips the step and returns the engine's error.
  for (size_t i = 0; rc == SQLITE_OK && i < texts.size(); ++i)
    rc = sqlite3_bind_text(stmt, static_cast<int>(i + 1), texts[i].data(), static_cast<int>(texts[i].size()),
                           SQLITE_TRANSIENT);
  DbStatus status;
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW)
    *value = sqlite3_column_int64(stmt, 0);
  else if (rc == SQLITE_DONE)
    status = DbStatus::error(kNoData, "no row");
  else
    status = sandbox_.engineStatus(db_, false);
  sqlite3_finalize(stmt);
  return status;
}

DbStatus DbServer::runSqlFile(const std::string& path) {
  std::string text;
  DbStatus status = readFile(path, &text);
  if (!status.ok()) return status;
  status = runStatements(text);
  if (!status.ok()) status.text += " in " + path;
  return status;
}

// Runs the .sql files directly inside the folder, not those in subfolders. Outside an open
// transaction each file commits by itself, so when one fails the files before it stay applied and
// those after it are not run.
DbStatus DbServer::applySchema(const std::string& folder) {
  std::error_code error;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code kind;
    if (entry.is_regular_file(kind) && entry.path().extension() == ".sql") files.push_back(entry.path().string());
  }
  // A folder that cannot be opened yields no entries, so without this check it would pass for an
  // empty one, which succeeds.
  if (error) return DbStatus::error(kInternal, "cannot read folder " + folder + ": " + error.message());
  // Directory order is unspecified, so the names decide. They compare as text: 10_b.sql runs
  // before 2_a.sql, while 02_a.sql runs before 10_b.sql.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    DbStatus status = runSqlFile(file);
    if (!status.ok()) return status;
  }
  return DbStatus::success();
}

}  // namespace zqdb
