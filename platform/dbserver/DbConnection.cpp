#include "platform/dbserver/DbConnection.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "platform/common/StoreLog.h"
#include "platform/dbserver/DbStatement.h"
#include "platform/dbserver/PasswordHash.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "platform/dbserver/ServerPath.h"
#include "platform/dbserver/ServerSettings.h"
#include "platform/dbserver/SqlTokenizer.h"
#include "platform/dbserver/SqliteSupport.h"
#include "platform/dbserver/StatementShape.h"
#include "platform/dbserver/SystemTables.h"

namespace zqdb {

DbConnection::DbConnection(sqlite3* db, std::string path, std::string user)
    : db_(db), path_(std::move(path)), user_(std::move(user)), routines_(&RoutineRegistry::global()) {}

DbConnection::~DbConnection() {
  discardPending();
  if (db_ == nullptr) return;
  statements_.forget();
  sqlite3_finalize(schemaVersionQuery_);
  rollbackOpenTransaction(db_);
  commands_.reset();
  sqlite3_close_v2(db_);
}

DbStatus DbConnection::logon(std::string_view server, std::string_view user, std::string_view password,
                             std::unique_ptr<DbConnection>* out) {
  out->reset();
  std::string path;
  if (!resolveServerPath(server, &path)) return DbStatus::error(kServerUnknown, std::string(server));
  std::string upperUser = upperCase(user);
  // The connection keeps the user name that USER answers; it is made first so
  // that the engine's function can point at it.
  std::unique_ptr<DbConnection> connection(new DbConnection(nullptr, path, upperUser));
  DbStatus status = openServerFile(path, false, &connection->user_, &connection->db_);
  if (!status.ok()) return status;
  PasswordHash stored;
  bool known = false;
  status = readPasswordHash(connection->db_, upperUser, &stored, &known);
  if (!status.ok()) return withFileRefusal(path, connection->db_, status);
  if (!known) {
    int iterations = PasswordHash::kDefaultIterations;
    // The refusal only has to take as long as a check: a count that cannot
    // be read leaves the default one.
    (void)readIterations(connection->db_, &iterations);
    PasswordHash::spendCheckTime(password, iterations);
    return DbStatus::error(kLogonDenied);
  }
  if (!stored.matches(password)) return DbStatus::error(kLogonDenied);
  keepLogFiles(connection->db_);
  // A file the engine could open for reading only: the session reads, and
  // every statement that writes is refused with the file's reason.
  if (sqlite3_db_readonly(connection->db_, "main") == 1) {
    connection->writesRefused_ = serverFileRefusal(path, zqplatform::FileUse::kStore);
    if (connection->writesRefused_.ok()) {
      connection->writesRefused_ = DbStatus::error(kInsufficientPrivileges, "the server's file " + path + " is read-only");
    }
  }
  // The count of the free pages is the server's own statement.
  StatementSandbox* sandbox = &connection->sandbox_;
  sqlite3* engine = connection->db_;
  connection->write_.attach(engine, [sandbox, engine] {
    sandbox->setOwnStatement(true);
    std::int64_t bytes = zqplatform::freePageBytes(engine);
    sandbox->setOwnStatement(false);
    return bytes;
  });
  connection->setBusyTimeout(
      static_cast<int>(numberSetting(connection->db_, settings::kBusyTimeoutMs, kDefaultBusyTimeoutMs)));
  // Made only now, for a file known to be a server's: another file keeps
  // nothing of the session's beside it, and a session that may only read
  // takes no turns, so it makes no turn file.
  if (connection->writesRefused_.ok()) connection->write_.openTurns(path);
  connection->write_.room().setReserve(
      diskReserveSetting(connection->db_, kDefaultDiskReserveBytes));
  // A file made before the server kept its schema's names gets the list
  // now, before the session's first statement, written as the session's
  // writes are. One the session cannot write keeps none: the sandbox then
  // finds the schema unknown and refuses the session's shape changes.
  bool lacksList = false;
  if (lacksSchemaObjectList(connection->db_, &lacksList).ok() && lacksList &&
      connection->beginWriting(zqplatform::StoreRoom::Use::kAdds).ok()) {
    if (!addSchemaObjectList(connection->db_).ok() || !connection->commit().ok()) (void)connection->rollback();
  }
  connection->sandbox_.install(connection->db_);
  DbConnection* session = connection.get();
  connection->limits_.install(
      connection->db_, [session](std::string_view name, std::string* value) { return session->setting(name, value); });
  connection->commands_ = std::make_unique<EngineCommands>(connection->db_);
  *out = std::move(connection);
  return DbStatus::success();
}

std::string DbConnection::serverName() const {
  size_t slash = path_.rfind('/');
  std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".db") == 0) name.resize(name.size() - 3);
  return name;
}

bool DbConnection::setting(std::string_view name, std::string* value) const {
  bool known = false;
  return readSetting(db_, upperCase(name), value, &known).ok() && known;
}

void DbConnection::setBusyTimeout(int milliseconds) {
  write_.lockWait().setTimeoutMs(milliseconds);
  sqlite3_busy_handler(db_, &zqplatform::LockWait::busyHandler, &write_.lockWait());
}

DbStatus DbConnection::roomToAdd(int64_t bytes) { return write_.roomToAdd(bytes) ? DbStatus::success() : roomRefused(); }

bool DbConnection::refusedForRoom() const {
  return write_.room().refusal() != zqplatform::StoreRoom::Refusal::kNone &&
         (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_FULL;
}

DbStatus DbConnection::roomRefused() const { return reserveRefusal(write_.room()); }

bool DbConnection::hasUncommittedChanges() const { return write_.isWriting(); }

int64_t DbConnection::changedRows() const { return sqlite3_total_changes64(db_); }

DbStatus DbConnection::writeRefusal(DbStatus status) const {
  if (status.ok() || writesRefused_.ok() || (sqlite3_extended_errcode(db_) & 0xff) != SQLITE_READONLY) return status;
  return writesRefused_;
}

DbStatus DbConnection::beginStatement(bool writes, bool frees, bool engineDecides) {
  if (writes && !writesRefused_.ok()) {
    if (!engineDecides) return writesRefused_;
    writes = false;
  }
  if (routineDepth_ > 0) return DbStatus::success();
  letTurnGoIfEnded();
  write_.room().clearRefusal();
  // Only a read snapshot to let go of. A transaction that has neither read
  // nor written yet holds none: its first read will take the newest one,
  // unless it must begin again with the write lock.
  if (!sqlite3_get_autocommit(db_) && sqlite3_txn_state(db_, "main") != SQLITE_TXN_WRITE &&
      (writes || sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_NONE)) {
    // A snapshot that cannot be let go of is kept: the statement then runs
    // in the transaction still open, as the test below finds.
    (void)run(EngineCommand::kCommit);
  }
  const bool adds = writes && !frees;
  if (!sqlite3_get_autocommit(db_)) return adds ? roomToAdd(0) : DbStatus::success();
  if (writes) return beginWriting(adds ? zqplatform::StoreRoom::Use::kAdds : zqplatform::StoreRoom::Use::kFrees);
  write_.room().beginTransaction();
  return run(EngineCommand::kBegin);
}

void DbConnection::endIdleRead() {
  if (routineDepth_ > 0 || sqlite3_get_autocommit(db_) || sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_READ) return;
  // A commit that fails leaves the read to the next statement's begin.
  (void)run(EngineCommand::kCommit);
}

DbStatus DbConnection::beginWriting(zqplatform::StoreRoom::Use use) {
  auto start = std::chrono::steady_clock::now();
  // Each begin, however it ends, may show another schema.
  schemaVersion_ = -1;
  DbStatus status;
  switch (write_.begin(use)) {
    case zqplatform::StoreWrite::Begun::kBegun:
      return status;
    case zqplatform::StoreWrite::Begun::kRefused:
      return roomRefused();
    case zqplatform::StoreWrite::Begun::kTimedOut:
      status = DbStatus::error(kLockTimeout);
      break;
    case zqplatform::StoreWrite::Begun::kFailed:
      status = writeFailure(write_);
      break;
  }
  if (status.code != kLockTimeout) return status;
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  char detail[96];
  std::snprintf(detail, sizeof detail, "the wait for the write lock timed out after %.1f s (busy time-out %d ms)",
                static_cast<double>(waited.count()) / 1000.0, busyTimeout());
  return DbStatus::error(kLockTimeout, detail);
}

DbStatus DbConnection::commit() {
  DbStatus written = writePending();
  if (!written.ok()) return written;
  if (sqlite3_get_autocommit(db_)) return DbStatus::success();
  schemaVersion_ = -1;
  // A routine's statements leave a long log for the end of the
  // transaction they run in.
  return write_.commit(routineDepth_ == 0) ? DbStatus::success() : writeFailure(write_);
}

DbStatus DbConnection::rollback() {
  discardPending();
  forgetStatements();
  return write_.rollback(routineDepth_ == 0) ? DbStatus::success() : writeFailure(write_);
}

DbStatus DbConnection::run(EngineCommand command) {
  // Beginning, ending or rolling back a transaction may show another
  // schema; a savepoint and its release inside the transaction do not.
  if (command != EngineCommand::kSavepoint && command != EngineCommand::kReleaseSavepoint) forgetSchemaVersion();
  DbStatus status = commands_->run(command);
  if (!status.ok() && refusedForRoom()) return roomRefused();
  return status;
}

DbStatus DbConnection::runShaping(const StatementSandbox::ShapedTable& table, const std::function<DbStatus()>& step) {
  DbStatus status = run(EngineCommand::kSavepoint);
  if (!status.ok()) return status;
  StatementSandbox::Shaping shaping = sandbox_.beginShaping(db_, table);
  status = step();
  if (status.ok()) status = sandbox_.endShaping(db_, shaping);
  if (!status.ok()) (void)run(EngineCommand::kRollbackToSavepoint);
  // A failure that ended the transaction took the savepoint with it.
  if (!sqlite3_get_autocommit(db_)) (void)run(EngineCommand::kReleaseSavepoint);
  return status;
}

bool DbConnection::holdWrites(PendingWrites* writes) {
  // One holder at a time: another's writes would be forgotten.
  if (!inHoldingRoutine_ || !hasUncommittedChanges() || (pending_ != nullptr && pending_ != writes)) return false;
  pending_ = writes;
  return true;
}

DbStatus DbConnection::writePending() {
  PendingWrites* pending = pending_;
  if (pending == nullptr) return DbStatus::success();
  // Taken first: the writes are statements of the session themselves.
  pending_ = nullptr;
  // A transaction the engine ended on its own took the changes the writes
  // followed with it.
  if (!hasUncommittedChanges()) {
    pending->discard();
    return DbStatus::success();
  }
  // The writes are the holding routine's own, of the use it gave the
  // transaction (a get's frees room): they run as its statements do.
  bool outer = enterRoutine(false);
  DbStatus status = pending->write(*this);
  leaveRoutine(outer);
  // The write's own failure is what the caller hears of.
  if (!status.ok()) (void)rollback();
  return status;
}

void DbConnection::discardPending() {
  PendingWrites* pending = pending_;
  pending_ = nullptr;
  if (pending != nullptr) pending->discard();
}

int64_t DbConnection::schemaVersion() {
  // Outside a transaction every statement sees the schema as it is then.
  if (sqlite3_get_autocommit(db_)) forgetSchemaVersion();
  if (schemaVersion_ >= 0) return schemaVersion_;
  if (schemaVersionQuery_ == nullptr &&
      sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &schemaVersionQuery_, nullptr) != SQLITE_OK) {
    return -1;  // nothing is kept under an unknown version
  }
  int64_t version = sqlite3_step(schemaVersionQuery_) == SQLITE_ROW ? sqlite3_column_int64(schemaVersionQuery_, 0) : -1;
  sqlite3_reset(schemaVersionQuery_);
  if (!sqlite3_get_autocommit(db_)) schemaVersion_ = version;
  return version;
}

DbStatus DbConnection::prepareKept(std::string_view sql, std::unique_ptr<DbStatement>* out) {
  // The generation is read in the transaction the statement will run in: a
  // session that has only read so far moves on to what others committed.
  // A begin that fails here fails again, and is reported, when the
  // statement runs.
  (void)beginStatement();
  StatementKey key = statements_.keyOf(sql);
  *out = statements_.takeByText(key, routines_->generation(), [this] { return schemaGeneration(); });
  return handOut(key, out);
}

bool DbConnection::withinValueLimit(const StatementShape& shape) {
  // A text over the session's value limit stays in the statement, whose
  // compiling then fails with the error that names the limit.
  int limit = sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1);
  for (const DbValue& value : shape.values) {
    if (value.data().size() >= static_cast<size_t>(limit)) return false;
  }
  return true;
}

DbStatus DbConnection::prepareForCursor(std::string_view text, std::unique_ptr<DbStatement>* out) {
  // A program that parses the same text again on its cursors (every read
  // of a store does) compiles it once. Outside a transaction the schema is
  // read as it stands, once for the look-ups, and only for SQL: a block
  // reads no schema.
  std::optional<uint64_t> generation;
  auto schema = [this, &generation] {
    if (!generation) generation = schemaGeneration();
    return *generation;
  };
  StatementKey key = statements_.keyOf(text);
  *out = statements_.takeByText(key, routines_->generation(), schema);
  if (*out != nullptr) return handOut(key, out);
  // Texts that differ only in their values share one statement compiled
  // from their shape; a shape the engine refuses leaves the text to be
  // compiled as it is, so that its fault is told with its own offsets.
  const StatementShape* shape = shapesShared_ ? statements_.shapeOf(key) : nullptr;
  if (shape == nullptr || !withinValueLimit(*shape)) return handOut(key, out);
  StatementKey shapeKey(shape->text);
  *out = statements_.takeByShape(shapeKey, schema());
  if (*out == nullptr && !DbStatement::prepare(*this, shape->text, out).ok()) {
    out->reset();
    return handOut(key, out);
  }
  (*out)->forgetLastRun();
  (*out)->shareAs(shape->text);
  (*out)->setTextHash(shapeKey.hash);
  (*out)->setLiterals(shape->values);
  return DbStatus::success();
}

uint64_t DbConnection::refreshSchemaObjects() {
  uint64_t generation = schemaGeneration();
  if (generation == schemaObjectsGeneration_) return generation;
  std::set<std::string> names;
  bool listed = false;
  DbStatus status = readSchemaObjects(db_, &names, &listed);
  if (status.ok() && listed) {
    sandbox_.setSchemaObjects(std::move(names));
  } else {
    sandbox_.setSchemaUnknown();
    // A list that cannot be read is read again before the next statement.
    if (!status.ok()) return generation;
  }
  schemaObjectsGeneration_ = generation;
  return generation;
}

DbStatus DbConnection::handOut(const StatementKey& key, std::unique_ptr<DbStatement>* out) {
  if (*out != nullptr) (*out)->forgetLastRun();
  DbStatus status = *out != nullptr ? DbStatus::success() : DbStatement::prepare(*this, key.text, out);
  if (status.ok()) (*out)->setTextHash(key.hash);
  return status;
}

void DbConnection::keepStatement(std::string_view sql, std::unique_ptr<DbStatement> statement, const DbStatus& status) {
  if (!status.ok()) {
    forgetStatements();
  } else if (statement->kind() == StatementKind::Sql || statement->kind() == StatementKind::Block) {
    statements_.keep(sql, std::move(statement), routines_->generation());
  }
}

DbStatus DbConnection::execute(std::string_view sql, const std::vector<DbValue>& params,
                               std::vector<std::vector<DbValue>>* rows, int64_t* rowsProcessed) {
  std::unique_ptr<DbStatement> statement;
  DbStatus status = prepareKept(sql, &statement);
  if (!status.ok()) return status;
  int64_t processed = 0;
  status = statement->executeWithValues(params, &processed);
  // Rows are fetched straight into their place in rows; without rows, one
  // row's values are reused for the next.
  std::vector<DbValue> unkept;
  while (status.ok() && statement->isQuery()) {
    std::vector<DbValue>* row = &unkept;
    if (rows != nullptr) {
      row = &rows->emplace_back();
      if (!spareRows_.empty()) {
        row->swap(spareRows_.back());
        spareRows_.pop_back();
      }
    }
    DbStatus fetched = statement->fetch(row);
    if (!fetched.ok()) {
      if (rows != nullptr) {
        spareRows_.push_back(std::move(rows->back()));
        rows->pop_back();
      }
      if (fetched.code != kNoData) status = fetched;
      break;
    }
    ++processed;
  }
  keepStatement(sql, std::move(statement), status);
  if (!status.ok()) return status;
  if (rowsProcessed != nullptr) *rowsProcessed = processed;
  return status;
}

void DbConnection::giveBackRows(std::vector<std::vector<DbValue>>* rows) {
  for (std::vector<DbValue>& row : *rows) {
    if (spareRows_.size() >= kSpareRows) break;
    spareRows_.push_back(std::move(row));
  }
  rows->clear();
}

}  // namespace zqdb
