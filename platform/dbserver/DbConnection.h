// A user's session on a server: logged on with a checked password, one
// transaction at a time that begins with the first statement and ends only
// at commit or rollback, and the package state of the routines it calls.
#ifndef ZQ_PLATFORM_DBSERVER_DBCONNECTION_H_
#define ZQ_PLATFORM_DBSERVER_DBCONNECTION_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/StoreRoom.h"
#include "platform/common/StoreWrite.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/DbValue.h"
#include "platform/dbserver/EngineCommands.h"
#include "platform/dbserver/PackageState.h"
#include "platform/dbserver/PendingWrites.h"
#include "platform/dbserver/SqliteSupport.h"
#include "platform/dbserver/StatementCache.h"
#include "platform/dbserver/StatementLimits.h"
#include "platform/dbserver/StatementSandbox.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zqdb {

class RoutineRegistry;

class DbConnection {
 public:
  // Logs on to the named server (ServerPath's rule). A wrong user name or
  // password gives kLogonDenied; an unknown server kServerUnknown.
  static DbStatus logon(std::string_view server, std::string_view user, std::string_view password,
                        std::unique_ptr<DbConnection>* out);
  ~DbConnection();  // rolls back what was not committed, pending writes too

  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  const std::string& user() const { return user_; }  // upper case
  const std::string& serverPath() const { return path_; }
  // The server's own name: its file's name without the folder and ".db".
  std::string serverName() const;
  // A setting of the server (DbServer::setSetting); false when not set.
  bool setting(std::string_view name, std::string* value) const;
  // How long a statement waits for a lock another session holds (the
  // write lock above all) before it fails: the server's setting
  // BUSY_TIMEOUT_MS at log-on, else kDefaultBusyTimeoutMs.
  void setBusyTimeout(int milliseconds);
  int busyTimeout() const { return write_.lockWait().timeoutMs(); }
  // The room a call that adds data leaves to the calls that free it (gets
  // and deletes, which need a little of it to commit): the server's setting
  // DISK_RESERVE_BYTES at log-on (diskReserveSetting), else
  // kDefaultDiskReserveBytes. roomToAdd marks the transaction as one that adds and answers the
  // engine's "disk full", with the reserve's reason, when a write of about
  // bytes would leave less free on the server file's file system (the free
  // pages inside the file counted, what the log and its checkpoint will
  // take counted against it), read at most every
  // zqplatform::RoomCheck::kInterval and every write since counted, or
  // while another session's read holds a log past
  // zqplatform::StoreRoom::kHeldLogLimit. From then on until the
  // transaction ends, every write of its log is held to the same reserve.
  static constexpr int64_t kDefaultDiskReserveBytes = 8 * 1024 * 1024;
  int64_t diskReserve() const { return write_.room().reserve(); }
  DbStatus roomToAdd(int64_t bytes);

  // Writes what is pending first; when that fails, the transaction is
  // rolled back and the failure returned.
  DbStatus commit();
  DbStatus rollback();  // discards what is pending
  // True while the session has changes that are not committed.
  bool hasUncommittedChanges() const;
  // Lets the server's write turn go once the session's write transaction
  // has ended: at commit and rollback, and after a statement that failed,
  // since the engine ends a transaction itself at some failures (a full
  // disk's among them). Sessions waiting to write are woken by it.
  void letTurnGoIfEnded() { write_.releaseIfEnded(); }
  // The session's write transactions (zqplatform::StoreWrite), whose marks
  // tell a routine that keeps rows past a commit whether anything has been
  // written since.
  const zqplatform::StoreWrite& write() const { return write_; }

  PackageStateStore& packageState() { return packageState_; }
  const RoutineRegistry& routines() const { return *routines_; }
  void setRoutines(const RoutineRegistry& routines) { routines_ = &routines; }

  // Runs one statement of the dialect; parameters go to the placeholders in
  // the order of their first appearance. Rows of a query are appended to rows.
  DbStatus execute(std::string_view sql, const std::vector<DbValue>& params,
                   std::vector<std::vector<DbValue>>* rows = nullptr, int64_t* rowsProcessed = nullptr);
  // Rows from execute() that the caller is done with: the rows execute()
  // fetches next take their storage again (rows is left empty). A list of
  // definitions takes tens of kilobytes of rows, and storage taken anew
  // after the program's heap gave its free memory back to the system costs
  // a page fault a page, more than reading the rows; at most kSpareRows
  // rows are kept.
  void giveBackRows(std::vector<std::vector<DbValue>>* rows);

  // For statements of this session: starts the implicit transaction. A
  // transaction that has only read so far is ended first, so that every
  // statement sees what other sessions have committed until this session
  // writes (each statement reads committed data). A statement or call that
  // writes (writes true) begins its transaction with the write lock, before
  // it reads anything: the engine waits for a lock another session holds
  // only while the waiting transaction has read nothing, and refuses at
  // once a transaction that read first. The wait lasts up to the busy
  // time-out; a wait that times out fails with kLockTimeout, saying so and
  // after how long.
  // A statement or call that writes and does not only free room (frees: a
  // DELETE, a table queue's get) adds: it is held to the disk reserve
  // (roomToAdd) before it runs.
  // On a file the session may only read, a call that writes is refused
  // here; a statement that writes (engineDecides) runs as one that reads,
  // so that its temporary tables, the session's own, are written, and the
  // engine refuses its writes to the file (writeRefusal names why).
  DbStatus beginStatement(bool writes = false, bool frees = false, bool engineDecides = false);
  // status, or, where the engine refused a write to a file the session may
  // only read, why the session may not write it.
  DbStatus writeRefusal(DbStatus status) const;
  // After a statement or call of the session has stopped reading (its rows
  // all fetched, cancelled, failed, or the call returned): a transaction
  // that has only read ends here rather than at the session's next
  // statement. The state it read keeps the store's log from being cut back
  // for every writer, in every process, until it ends, and a session that
  // reads and then waits for its user would keep it for as long. A
  // statement of the session still fetching keeps its own read until it
  // ends too; inside a routine's call the call's transaction stays.
  void endIdleRead();
  // A routine's statements run inside its block's transaction: while one
  // runs, beginStatement leaves the transaction as it is. holdsWrites is
  // the routine's RoutineDef::holdsWrites; enterRoutine returns what
  // leaveRoutine restores for the routine that called it, if any.
  bool enterRoutine(bool holdsWrites) {
    ++routineDepth_;
    bool outer = inHoldingRoutine_;
    inHoldingRoutine_ = holdsWrites;
    return outer;
  }
  void leaveRoutine(bool outer) {
    --routineDepth_;
    inHoldingRoutine_ = outer;
  }

  // Writes held back by a routine (PendingWrites), which saves it writing
  // the same row on every call of a transaction. Only the body of a routine
  // defined to hold writes (RoutineDef::holdsWrites) may hand them over,
  // only while the session has uncommitted changes and no other holder has
  // writes pending; false otherwise, and the routine writes them itself. So that the session's statements
  // answer as if each call had written at once, what is pending is written
  // before any other statement of the session reaches the engine (SQL, a
  // fetch, a call of any other routine, a commit) and after a failed call
  // of a holding routine has been undone; a rollback or log-off discards
  // it. The holder stays registered until it is written or discarded.
  bool holdWrites(PendingWrites* writes);
  // Writes what is pending now. A write that fails rolls the transaction
  // back, since the calls that held it have already answered; the failure
  // is returned.
  DbStatus writePending();
  void discardPending();
  // Before a statement reaches the engine: what is pending is written,
  // unless the statement is one of the holding routine's own.
  DbStatus beforeStatement() { return pending_ == nullptr || inHoldingRoutine_ ? DbStatus::success() : writePending(); }
  sqlite3* engine() { return db_; }
  // Runs a transaction command on the engine connection.
  DbStatus run(EngineCommand command);
  // A statement for the text, in the transaction it will run in: the one
  // kept for the text (StatementCache.h), else a newly prepared one. Give
  // it back with keepStatement once it has run, or drop it.
  DbStatus prepareKept(std::string_view sql, std::unique_ptr<DbStatement>* out);
  // A statement for a cursor, which holds it across transactions and so
  // starts none here: the one kept for the text, or for its shape
  // (StatementShape.h), else a newly prepared statement. Give it back with
  // keepStatement when the cursor parses again or closes.
  DbStatus prepareForCursor(std::string_view text, std::unique_ptr<DbStatement>* out);
  // Whether a cursor's texts of one shape share a statement (on unless
  // turned off): a test turns it off to hold the answers of the shared
  // statements against those of the texts compiled as they are.
  void setShapesShared(bool shared) { shapesShared_ = shared; }
  // Keeps a statement that ran without failing for the next prepareKept or
  // prepareForCursor of its text, sql being the text it was handed out for;
  // a failure instead forgets every kept statement, as the engine may have
  // ended the transaction they were run in.
  void keepStatement(std::string_view sql, std::unique_ptr<DbStatement> statement, const DbStatus& status);
  // Forgets every kept statement: after a rollback the schema may be an
  // earlier one under the same version number.
  void forgetStatements() {
    statements_.forget();
    forgetSchemaVersion();
  }
  // After a statement of the session's own that may have changed the schema.
  void schemaMayHaveChanged() {
    forgetSchemaVersion();
    statements_.schemaMayHaveChanged();
  }
  // The schema generation (StatementCache.h): it stays the same only while
  // the schema this session sees does.
  uint64_t schemaGeneration() { return statements_.schemaGeneration(schemaVersion()); }
  // After a statement that may have changed the schema or ended the
  // transaction: the schema's version is read again before the next kept
  // statement is handed out.
  void forgetSchemaVersion() {
    schemaVersion_ = -1;
    write_.noteEvent();
  }
  // The session's transaction events (zqplatform::StoreWrite::events): the
  // schema's version is forgotten at each, and at every begin, commit,
  // rollback, rollback to a savepoint and failure. A routine keeps rows it
  // read under the session's write lock only while this count, and the
  // count of rows the session changed, stay as they were.
  uint64_t transactionEvents() const { return write_.events(); }
  // Rows this session has inserted, changed or deleted since it logged on,
  // those of triggers included.
  int64_t changedRows() const;
  // Before a statement is compiled: the sandbox reads the schema's objects
  // again when the schema may have changed, so that it decides the
  // statement against the schema it is compiled on. Returns the schema
  // generation the statement is compiled in.
  uint64_t refreshSchemaObjects();
  // The error of the engine's last call on this session (a prepare when
  // parsing), with the sandbox's reason for a refused statement.
  // A statement that reached one of the session's limits gets the error
  // that names it.
  DbStatus engineStatus(bool parsing) {
    DbStatus limited;
    if (limits_.limitReached(db_, &limited)) return limited;
    if (refusedForRoom()) return roomRefused();
    return sandbox_.engineStatus(db_, parsing);
  }
  // Ends the sandbox's state of the statement just compiled, with the table
  // it makes, alters or drops (see StatementSandbox::endStatement).
  StatementSandbox::ShapedTable takeShapedTable() { return sandbox_.endStatement(); }
  void beginCompiling() { sandbox_.beginStatement(); }
  // Runs step, a statement that makes, alters or drops table, as one unit
  // with the server's record of who made the table, undone when the table
  // it leaves has a foreign key the sandbox refuses.
  DbStatus runShaping(const StatementSandbox::ShapedTable& table, const std::function<DbStatus()>& step);
  // The limits of the session's statements; each step runs between
  // beginStep and endStep.
  StatementLimits& limits() { return limits_; }

 private:
  DbConnection(sqlite3* db, std::string path, std::string user);
  int64_t schemaVersion();
  DbStatus beginWriting(zqplatform::StoreRoom::Use use);
  // Whether every value of the shape can be bound under the session's limits.
  bool withinValueLimit(const StatementShape& shape);
  // The statement found for the key, else one newly prepared from its text.
  DbStatus handOut(const StatementKey& key, std::unique_ptr<DbStatement>* out);

  sqlite3* db_;
  std::string path_;
  // Why the session may not write its server's file, which it reads; a
  // success where it may.
  DbStatus writesRefused_;
  std::string user_;
  PackageStateStore packageState_;
  const RoutineRegistry* routines_;
  int routineDepth_ = 0;
  // The server's reserve is a setting the session reads at log-on; a
  // session's transaction ends only at its client's commit or rollback.
  static constexpr zqplatform::StoreWrite::Parameters kWriteOrder{zqplatform::StoreWrite::ReserveRead::kBeforeBegin,
                                                                  zqplatform::StoreWrite::FailedCommit::kLeftOpen};
  // The session's write transactions: the server's write turn, its wait
  // for a lock another session holds, and the disk reserve.
  zqplatform::StoreWrite write_{path_, kWriteOrder, kDefaultBusyTimeoutMs};
  // Whether the engine's last failure was the disk reserve's refusal of a
  // write, and that refusal as the session reads it.
  bool refusedForRoom() const;
  DbStatus roomRefused() const;
  bool inHoldingRoutine_ = false;  // the innermost routine running holds writes
  PendingWrites* pending_ = nullptr;
  StatementSandbox sandbox_{StatementSandbox::Mode::Session, user_};
  StatementLimits limits_;
  StatementCache statements_;
  bool shapesShared_ = true;
  static constexpr size_t kSpareRows = 512;
  std::vector<std::vector<DbValue>> spareRows_;  // giveBackRows
  std::unique_ptr<EngineCommands> commands_;
  sqlite3_stmt* schemaVersionQuery_ = nullptr;
  // The schema's version as read in the open transaction; -1 when not read
  // since it began. Other sessions cannot change the schema this
  // transaction sees, so it is read again only after this session's own
  // statements that may change it.
  int64_t schemaVersion_ = -1;
  uint64_t schemaObjectsGeneration_ = 0;  // the schema generation the sandbox's list was read in
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_DBCONNECTION_H_
