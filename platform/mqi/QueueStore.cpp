#include "platform/mqi/QueueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>

#include "platform/common/StoreFileAccess.h"
#include "platform/common/StoreFileKind.h"
#include "platform/common/StoreFilePath.h"
#include "platform/common/StoreLog.h"
#include "platform/common/StoreOpening.h"
#include "platform/common/WriteTurn.h"

namespace zqmq {

namespace {

constexpr int kApplicationId = QueueStore::kApplicationId;

enum MessageState { kVisible = 0, kPutPending = 1, kGotPending = 2 };

// Keeps the write-ahead log and its shared index, with their room, when the
// last connection closes: the next one opens them as they are instead of
// making them again, which a full disk would refuse (see
// zqplatform::removeLeftLogFiles).
// An engine result that means the disk had no room: a file, or the write-
// ahead log's shared index, could not grow.
bool isOutOfRoom(int code) { return (code & 0xff) == SQLITE_FULL || code == SQLITE_IOERR_SHMSIZE; }

bool keepLogFiles(sqlite3* db) {
  int keep = 1;
  return sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep) == SQLITE_OK;
}

// The journal mode cannot change inside a transaction: it is set first.
const char kJournal[] = "PRAGMA journal_mode=WAL";

// The indexes of the messages table, made again by the layout change that
// builds the table anew.
#define MESSAGES_ORDER_INDEX "CREATE INDEX messages_order ON messages(queue, state, priority DESC, id);"
#define MESSAGES_UNIT_INDEX "CREATE INDEX messages_unit ON messages(owner) WHERE owner IS NOT NULL;"

// QueueStore::kLongestSpareBody as the file's triggers state it. A file
// keeps the figure its triggers were made with.
#define LONGEST_SPARE_BODY 16384
#define SQL_NUMBER(n) SQL_NUMBER_TEXT(n)
#define SQL_NUMBER_TEXT(n) #n
static_assert(LONGEST_SPARE_BODY == QueueStore::kLongestSpareBody, "the triggers keep the same bodies");

// The trigger by which a long message's content row becomes its queue's
// spare, zeroed, when the queue has none and the body is at most `longest`
// bytes long, and is removed otherwise.
#define CONTENT_REMOVED_TRIGGER(name, longest) \
  "CREATE TRIGGER " name " AFTER DELETE ON messages WHEN OLD.content IS NOT NULL BEGIN" \
  " UPDATE queues SET spare_content = OLD.content WHERE name = OLD.queue AND spare_content IS NULL" \
  " AND (SELECT length(body) FROM contents WHERE slot = OLD.content) <= " SQL_NUMBER(longest) ";" \
  " UPDATE contents SET descriptor = zeroblob(length(descriptor)), body = zeroblob(length(body))" \
  " WHERE slot = OLD.content AND slot = (SELECT spare_content FROM queues WHERE name = OLD.queue);" \
  " DELETE FROM contents WHERE slot = OLD.content" \
  " AND slot IS NOT (SELECT spare_content FROM queues WHERE name = OLD.queue); END;"
#define DEFAULT_MAX_MESSAGE_LENGTH 104857600
static_assert(DEFAULT_MAX_MESSAGE_LENGTH == QueueStore::kDefaultMaxMessageLength, "the layout states the default");
#define DEFAULT_DISK_RESERVE 8388608
static_assert(DEFAULT_DISK_RESERVE == QueueStore::kDefaultDiskReserve, "the layout states the default");

// The layout the first build made files in (see kLayoutChanges below).
const char kSchema[] =
    "PRAGMA application_id=1515277649;"
    "CREATE TABLE manager(id INTEGER PRIMARY KEY CHECK (id = 1), available INTEGER NOT NULL);"
    "INSERT INTO manager VALUES (1, 1);"
    "CREATE TABLE queues(name TEXT PRIMARY KEY, max_depth INTEGER NOT NULL,"
    " refused_options INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE messages(id INTEGER PRIMARY KEY AUTOINCREMENT, queue TEXT NOT NULL,"
    " priority INTEGER NOT NULL, state INTEGER NOT NULL, owner TEXT, owner_pid INTEGER,"
    " backout_count INTEGER NOT NULL DEFAULT 0, descriptor BLOB NOT NULL, body BLOB NOT NULL);" MESSAGES_ORDER_INDEX
    "CREATE INDEX messages_owner ON messages(owner);";

// What the file layout above has gained since it was first used: a new file
// is made in that layout and given each of these at once, a file made by an
// earlier build gets those it lacks when it is opened. Each has a query that
// finds a row once the file has it.
struct LayoutChange {
  const char* check;
  const char* apply;
};
const LayoutChange kLayoutChanges[] = {
    // Each queue keeps its depth beside its definition, kept by the file
    // itself as messages come and go, so that a put checks the depth without
    // counting the queue.
    {"SELECT 1 FROM pragma_table_info('queues') WHERE name = 'depth'",
     "ALTER TABLE queues ADD COLUMN depth INTEGER NOT NULL DEFAULT 0;"
     "UPDATE queues SET depth = (SELECT count(*) FROM messages WHERE messages.queue = queues.name);"
     "CREATE TRIGGER messages_added AFTER INSERT ON messages BEGIN"
     " UPDATE queues SET depth = depth + 1 WHERE name = NEW.queue; END;"
     "CREATE TRIGGER messages_removed AFTER DELETE ON messages BEGIN"
     " UPDATE queues SET depth = depth - 1 WHERE name = OLD.queue; END;"},
    // Only the messages of a unit of work are found by their owner: a put or
    // get outside a unit then leaves the owner index alone instead of adding
    // or removing an entry for every message.
    {"SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'messages_unit'",
     "DROP INDEX IF EXISTS messages_owner;" MESSAGES_UNIT_INDEX},
    // A long message's descriptor and body go to a table of their own, so
    // that the messages table, which every get searches and every put and get
    // changes, holds short rows: a long row took a leaf of its own, and with
    // messages waiting each put needed a new leaf and changed the pages above
    // it, and each get freed them again. A short message keeps both in its
    // row, which saves it a second row to write and remove.
    //
    // A queue that has no spare content row keeps that of a long message
    // removed from it (up to 1 MB of body; 16 KB since a change below), its
    // bytes overwritten with zeros of the same lengths, for its next long put
    // to fill in place: a body then goes into the pages the last one had,
    // with no page found, freed or linked. The file keeps this itself: a content row is always either its
    // message's or, zeroed, its queue's spare.
    //
    // Message ids need no longer be remembered past their message (the order
    // of a queue only compares the ids of messages on it), which saves a
    // write per put.
    // clang-format off
    {"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'contents'",
     "CREATE TABLE contents(slot INTEGER PRIMARY KEY, descriptor BLOB NOT NULL, body BLOB NOT NULL);"
     "CREATE TABLE messages_moved(id INTEGER PRIMARY KEY, queue TEXT NOT NULL, priority INTEGER NOT NULL,"
     " state INTEGER NOT NULL, owner TEXT, owner_pid INTEGER, backout_count INTEGER NOT NULL DEFAULT 0,"
     " descriptor BLOB, body BLOB, content INTEGER);"
     "INSERT INTO messages_moved SELECT id, queue, priority, state, owner, owner_pid, backout_count,"
     " descriptor, body, NULL FROM messages;"
     "DROP TABLE messages;"
     "ALTER TABLE messages_moved RENAME TO messages;" MESSAGES_ORDER_INDEX MESSAGES_UNIT_INDEX
     "ALTER TABLE queues ADD COLUMN spare_content INTEGER;"
     "CREATE TRIGGER messages_added AFTER INSERT ON messages BEGIN"
     " UPDATE queues SET depth = depth + 1, spare_content = nullif(spare_content, NEW.content)"
     " WHERE name = NEW.queue; END;"
     "CREATE TRIGGER messages_removed AFTER DELETE ON messages BEGIN"
     " UPDATE queues SET depth = depth - 1 WHERE name = OLD.queue; END;"
     CONTENT_REMOVED_TRIGGER("messages_content_removed", 1048576)
     "CREATE TRIGGER queues_removed AFTER DELETE ON queues BEGIN"
     " DELETE FROM contents WHERE slot = OLD.spare_content; END;"},
    // clang-format on
    // The manager states the longest message it takes, so that neither a
    // put nor a get ever holds more.
    {"SELECT 1 FROM pragma_table_info('manager') WHERE name = 'max_msg_length'",
     "ALTER TABLE manager ADD COLUMN max_msg_length INTEGER NOT NULL DEFAULT " SQL_NUMBER(
         DEFAULT_MAX_MESSAGE_LENGTH) ";"},
    // The manager keeps the last of its disk for gets: a put is refused for
    // lack of room once less than this is free, while the deletes of gets,
    // which need a little room in the write-ahead log, still commit.
    {"SELECT 1 FROM pragma_table_info('manager') WHERE name = 'disk_reserve'",
     "ALTER TABLE manager ADD COLUMN disk_reserve INTEGER NOT NULL DEFAULT " SQL_NUMBER(DEFAULT_DISK_RESERVE) ";"},
    // A queue's order holds only the messages waiting to be got; a unit's
    // held and put messages are found by their owner. A get then removes its
    // message's entry from the order, where it moved it among the held ones
    // (on a deep queue a leaf away from the head), and the unit's commit
    // leaves the order alone; a back-out puts the entry back in its place,
    // and a unit's put joins the order at its commit.
    {"SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'messages_waiting'",
     "DROP INDEX messages_order;"
     "CREATE INDEX messages_waiting ON messages(queue, priority DESC, id) WHERE state = 0;"},
    // A queue keeps the row of a long message taken only for a body of up to
    // 16 KB: the get writes its zeros to the log, a page for each 4 KB, which
    // the next put's fill in place repays for short bodies, while for longer
    // ones freeing the row's pages (left as they are, zqplatform::limitLogRoom)
    // and taking free pages at the put costs less as well, and a get writes
    // a few pages whatever the body's length. A longer row kept goes.
    // clang-format off
    {"SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = 'messages_content_kept'",
     "DROP TRIGGER messages_content_removed;"
     CONTENT_REMOVED_TRIGGER("messages_content_kept", LONGEST_SPARE_BODY)
     "DELETE FROM contents WHERE slot IN (SELECT spare_content FROM queues)"
     " AND length(body) > " SQL_NUMBER(LONGEST_SPARE_BODY) ";"
     "UPDATE queues SET spare_content = NULL WHERE spare_content NOT IN (SELECT slot FROM contents);"},
    // clang-format on
};
static_assert(kVisible == 0, "the order of waiting messages and the statements that use it name the state");
static_assert(kApplicationId == 1515277649, "the schema text names the same application id");

// One use of a prepared statement borrowed from the connection's pool;
// given back when it goes out of scope.
class Statement {
 public:
  Statement(StatementPool& pool, std::string_view sql) : pool_(pool), sql_(sql), stmt_(pool.borrow(sql)) {}
  ~Statement() {
    if (stmt_ != nullptr) pool_.giveBack(sql_, stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& text(int index, std::string_view value) {
    if (stmt_ != nullptr)
      sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& blob(int index, std::string_view value) {
    if (stmt_ != nullptr)
      sqlite3_bind_blob(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& number(int index, std::int64_t value) {
    if (stmt_ != nullptr) sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int step() { return stmt_ == nullptr ? SQLITE_ERROR : sqlite3_step(stmt_); }
  // Runs a statement without rows.
  StoreResult run() { return step() == SQLITE_DONE ? StoreResult::kOk : StoreResult::kFailed; }
  // Runs a statement that changes rows: kNotFound when it changed none.
  StoreResult change(sqlite3* db) {
    if (step() != SQLITE_DONE) return StoreResult::kFailed;
    return sqlite3_changes(db) > 0 ? StoreResult::kOk : StoreResult::kNotFound;
  }
  std::int64_t numberAt(int column) { return sqlite3_column_int64(stmt_, column); }
  bool isNull(int column) { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::string bytesAt(int column) {
    const void* data = sqlite3_column_blob(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return data == nullptr || size <= 0 ? std::string() : std::string(static_cast<const char*>(data), size);
  }

 private:
  StatementPool& pool_;
  std::string_view sql_;
  sqlite3_stmt* stmt_;
};

// Runs a text of several statements, each compiled for this run only.
bool runSql(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool runKept(StatementPool& statements, std::string_view sql) {
  return Statement(statements, sql).run() == StoreResult::kOk;
}

bool hasChange(StatementPool& statements, const LayoutChange& change) {
  return Statement(statements, change.check).step() == SQLITE_ROW;
}

bool makeLayout(sqlite3* db) {
  if (!runSql(db, kSchema)) return false;
  for (const LayoutChange& change : kLayoutChanges) {
    if (!runSql(db, change.apply)) return false;
  }
  return true;
}

}  // namespace

StoreResult QueueStore::create(const std::string& path, std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    const int reason = errno;
    *error = path + ": " + std::strerror(reason);
    return reason == EEXIST ? StoreResult::kExists : StoreResult::kFailed;
  }
  ::close(fd);
  zqplatform::removeLeftLogFiles(path);
  sqlite3* db = nullptr;
  const bool opened =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, zqplatform::StoreRoom::fileSystem()) == SQLITE_OK;
  std::unique_ptr<QueueStore> made(new QueueStore(db, path));
  std::string why;
  StoreResult result = StoreResult::kOk;
  if (!opened || !keepLogFiles(db) || !zqplatform::markStoreFile(db, zqplatform::StoreKind::kManager) ||
      !runSql(db, kJournal)) {
    result = made->outOfRoom() ? StoreResult::kNoRoom : StoreResult::kFailed;
    why = result == StoreResult::kNoRoom ? made->noRoomReason() : db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  } else {
    made->write_.attach(db);
    made->write_.openTurns(path);
    result = made->writeLayout([&] { return makeLayout(db); }, &why);
  }
  made.reset();
  if (result != StoreResult::kOk) {
    *error = path + ": " + why;
    // Nothing is left of a manager that was never made: its files are this
    // call's own, made a moment ago.
    ::unlink(path.c_str());
    zqplatform::removeLeftLogFiles(path);
    ::unlink((path + zqplatform::WriteTurn::kFileSuffix).c_str());
  }
  return result;
}

StoreResult QueueStore::open(const std::string& path, std::unique_ptr<QueueStore>* store, std::string* problem) {
  // The engine would make an empty or foreign file a database of its own.
  if (std::string why = zqplatform::storeFileProblem(path, zqplatform::StoreKind::kManager); !why.empty()) {
    if (problem != nullptr) *problem = why;
    return StoreResult::kNotFound;
  }
  // A manager's file from here on: what keeps it from being read is said
  // of it as such.
  const std::string cannotRead = path + ": a queue manager's file this user cannot read: ";
  sqlite3* db = nullptr;
  std::string refusal;
  if (zqplatform::openStoreFile(path, 0, &db, &refusal) != SQLITE_OK) {
    if (problem != nullptr) *problem = !refusal.empty() ? refusal : cannotRead + sqlite3_errmsg(db);
    sqlite3_close(db);
    return StoreResult::kFailed;
  }
  std::unique_ptr<QueueStore> opened(new QueueStore(db, path));
  keepLogFiles(db);
  // Without it the log keeps the room a large write took, and a large
  // back-out needs as much room again.
  (void)zqplatform::limitLogRoom(db);
  opened->write_.attach(db);
  bool isManager = false;
  {
    Statement id(opened->statements_, "PRAGMA application_id");
    int rc = id.step();
    if (rc != SQLITE_ROW && isOutOfRoom(sqlite3_extended_errcode(db))) return StoreResult::kNoRoom;
    if (rc != SQLITE_ROW) {
      if (problem != nullptr) {
        // One that reads only is kept out by what it must read, or else by
        // the engine's reason: not by the write it does not make.
        const bool readsOnly = sqlite3_db_readonly(db, "main") == 1;
        const std::string why =
            zqplatform::fileProblem(path, readsOnly ? zqplatform::FileUse::kStoreRead : zqplatform::FileUse::kStore);
        *problem = cannotRead + (!why.empty() ? why
                                 : readsOnly  ? zqplatform::readingFailure(db, sqlite3_extended_errcode(db))
                                              : std::string(sqlite3_errmsg(db)));
      }
      return StoreResult::kFailed;
    }
    isManager = id.numberAt(0) == kApplicationId;
  }
  opened->readOnly_ = sqlite3_db_readonly(db, "main") == 1;
  // Only a manager's file has the turns' file made beside it, by a
  // connection that may write it.
  if (isManager && !opened->readOnly_) opened->write_.openTurns(path);
  if (!isManager) return StoreResult::kNotFound;
  if (!runSql(db, "PRAGMA synchronous=NORMAL"))
    return opened->outOfRoom() ? StoreResult::kNoRoom : StoreResult::kFailed;
  std::string why;
  if (StoreResult brought = opened->bringUpToDate(&why); brought != StoreResult::kOk) {
    if (problem != nullptr) {
      *problem = path;
      *problem += ": made by an earlier build, and cannot be brought up to date: ";
      *problem += why;
    }
    return brought;
  }
  *store = std::move(opened);
  return StoreResult::kOk;
}

std::string QueueStore::engineMessage() const { return sqlite3_errmsg(db_); }

QueueStore::~QueueStore() {
  // A connection closes only once its statements are gone.
  statements_.clear();
  write_.detach();
  sqlite3_close(db_);
}

bool QueueStore::beginWrite(zqplatform::StoreRoom::Use use) {
  begun_ = write_.begin(use);
  return begun_ == zqplatform::StoreWrite::Begun::kBegun;
}

bool QueueStore::commitWrite() { return write_.commit(); }

bool QueueStore::outOfRoom() const {
  return isOutOfRoom(write_.failureCode()) || isOutOfRoom(sqlite3_extended_errcode(db_));
}

void QueueStore::rollbackWrite() { (void)write_.rollback(); }

std::string QueueStore::failureCause() const {
  using Begun = zqplatform::StoreWrite::Begun;
  if (write_.room().refusal() != zqplatform::StoreRoom::Refusal::kNone) return noRoomReason();
  if (begun_ == Begun::kTimedOut)
    return "the wait of " + std::to_string(kBusyTimeoutMs) + " ms for the manager's write turn timed out";
  // The begin's, commit's or rollback's error is kept as it was; the steps
  // after it ran engine calls of their own.
  const bool kept = begun_ == Begun::kFailed || write_.failureCode() != 0;
  const int code = kept ? write_.failureCode() : sqlite3_extended_errcode(db_);
  const std::string engine = "the file's engine answered error " + std::to_string(code) + ": " +
                             (kept ? write_.failureMessage() : engineMessage());
  return outOfRoom() ? noRoomReason() + ": " + engine : engine;
}

bool QueueStore::beginRead() { return runKept(statements_, "BEGIN"); }

void QueueStore::endRead() { runKept(statements_, "COMMIT"); }

std::string QueueStore::readOnlyReason() const {
  std::string why = zqplatform::fileProblem(path_, zqplatform::FileUse::kStore);
  return path_ + ": " + (why.empty() ? "opened for reading only" : why);
}

bool QueueStore::roomToAdd(std::int64_t reserve, std::int64_t bytes) {
  write_.room().setReserve(reserve);
  return write_.roomToAdd(bytes);
}

std::string QueueStore::noRoomReason() const {
  const zqplatform::StoreRoom& room = write_.room();
  std::string refusal = room.refusalText("the disk reserve");
  // A log a reader keeps long is its own cause, whatever room the disk has.
  if (room.refusal() != zqplatform::StoreRoom::Refusal::kNone && !room.refusedForRoom()) return refusal;
  return refusal.empty() ? "the disk is full" : "the disk is full: " + refusal;
}

StoreResult QueueStore::bringUpToDate(std::string* why) {
  for (const LayoutChange& change : kLayoutChanges) {
    if (hasChange(statements_, change)) continue;
    // Checked again in the write transaction: another process may have
    // given it meanwhile.
    StoreResult result = writeLayout([&] { return hasChange(statements_, change) || runSql(db_, change.apply); }, why);
    if (result != StoreResult::kOk) return result;
  }
  return StoreResult::kOk;
}

StoreResult QueueStore::writeLayout(const std::function<bool()>& change, std::string* why) {
  using Begun = zqplatform::StoreWrite::Begun;
  const Begun begun = write_.begin(zqplatform::StoreRoom::Use::kAdds);
  if (begun == Begun::kTimedOut) {
    *why = "the wait for the manager's write turn timed out";
    return StoreResult::kFailed;
  }
  // The reserve is a column of the manager's row: a new file, and one older
  // than the column, are held to the one the column is added with.
  std::int64_t reserve = kDefaultDiskReserve;
  bool done = begun == Begun::kBegun;
  if (done) (void)diskReserve(&reserve);  // sets it only where the file states one
  done = done && roomToAdd(reserve, 0) && change() && write_.commit();
  if (done) return StoreResult::kOk;
  // Read before the rollback, which has engine calls of its own.
  const bool noRoom = write_.room().refusal() != zqplatform::StoreRoom::Refusal::kNone || outOfRoom();
  *why = noRoom ? noRoomReason() : write_.failureCode() != 0 ? write_.failureMessage() : engineMessage();
  rollbackWrite();
  return noRoom ? StoreResult::kNoRoom : StoreResult::kFailed;
}

StoreResult QueueStore::isAvailable(bool* available) {
  Statement select(statements_, "SELECT available FROM manager WHERE id = 1");
  if (select.step() != SQLITE_ROW) return StoreResult::kFailed;
  *available = select.numberAt(0) != 0;
  return StoreResult::kOk;
}

StoreResult QueueStore::setAvailable(bool available) {
  return Statement(statements_, "UPDATE manager SET available = ?1 WHERE id = 1").number(1, available ? 1 : 0).run();
}

StoreResult QueueStore::maxMessageLength(std::int64_t* length) {
  Statement select(statements_, "SELECT max_msg_length FROM manager WHERE id = 1");
  if (select.step() != SQLITE_ROW) return StoreResult::kFailed;
  *length = select.numberAt(0);
  return StoreResult::kOk;
}

StoreResult QueueStore::setMaxMessageLength(std::int64_t length) {
  return Statement(statements_, "UPDATE manager SET max_msg_length = ?1 WHERE id = 1").number(1, length).run();
}

StoreResult QueueStore::diskReserve(std::int64_t* bytes) {
  Statement select(statements_, "SELECT disk_reserve FROM manager WHERE id = 1");
  if (select.step() != SQLITE_ROW) return StoreResult::kFailed;
  *bytes = std::max(select.numberAt(0), zqplatform::StoreRoom::kLeastReserve);
  return StoreResult::kOk;
}

StoreResult QueueStore::setDiskReserve(std::int64_t bytes) {
  return Statement(statements_, "UPDATE manager SET disk_reserve = ?1 WHERE id = 1").number(1, bytes).run();
}

StoreResult QueueStore::findQueue(std::string_view name, QueueDefinition* queue, bool* available) {
  Statement select(statements_,
                   "SELECT m.available, q.max_depth, q.refused_options, q.depth, q.spare_content, m.max_msg_length,"
                   " m.disk_reserve"
                   " FROM manager m LEFT JOIN queues q ON q.name = ?1 WHERE m.id = 1");
  if (select.text(1, name).step() != SQLITE_ROW) return StoreResult::kFailed;
  if (available != nullptr) *available = select.numberAt(0) != 0;
  queue->maxMessageLength = select.numberAt(5);
  // A reserve below the least, which earlier builds took, is kept as the
  // least.
  queue->diskReserve = std::max(select.numberAt(6), zqplatform::StoreRoom::kLeastReserve);
  if (select.isNull(1)) return StoreResult::kNotFound;
  queue->name.assign(name);
  queue->maxDepth = select.numberAt(1);
  queue->refusedOpenOptions = static_cast<MQLONG>(select.numberAt(2));
  queue->depth = select.numberAt(3);
  queue->spareContent = select.numberAt(4);
  return StoreResult::kOk;
}

StoreResult QueueStore::defineQueue(const QueueDefinition& queue) {
  Statement insert(statements_, "INSERT OR IGNORE INTO queues(name, max_depth, refused_options) VALUES (?1, ?2, ?3)");
  StoreResult result =
      insert.text(1, queue.name).number(2, queue.maxDepth).number(3, queue.refusedOpenOptions).change(db_);
  return result == StoreResult::kNotFound ? StoreResult::kExists : result;
}

StoreResult QueueStore::deleteQueue(std::string_view name, bool purge) {
  std::int64_t count = 0;
  StoreResult result = depth(name, &count);
  if (result != StoreResult::kOk) return result;
  if (count > 0 && !purge) return StoreResult::kNotEmpty;
  // The waiting messages through the queue's order, the pending ones
  // through their units.
  for (const char* sql : {"DELETE FROM messages WHERE queue = ?1 AND state = 0",
                          "DELETE FROM messages WHERE queue = ?1 AND owner IS NOT NULL"}) {
    result = Statement(statements_, sql).text(1, name).run();
    if (result != StoreResult::kOk) return result;
  }
  return Statement(statements_, "DELETE FROM queues WHERE name = ?1").text(1, name).change(db_);
}

StoreResult QueueStore::setRefusedOpenOptions(std::string_view name, MQLONG options) {
  return Statement(statements_, "UPDATE queues SET refused_options = ?2 WHERE name = ?1")
      .text(1, name)
      .number(2, options)
      .change(db_);
}

StoreResult QueueStore::depth(std::string_view name, std::int64_t* count) {
  Statement select(statements_, "SELECT depth FROM queues WHERE name = ?1");
  int step = select.text(1, name).step();
  if (step == SQLITE_DONE) return StoreResult::kNotFound;
  if (step != SQLITE_ROW) return StoreResult::kFailed;
  *count = select.numberAt(0);
  return StoreResult::kOk;
}

StoreResult QueueStore::addMessage(const QueueDefinition& queue, MQLONG priority, const UnitOwner* owner,
                                   std::string_view descriptor, std::string_view body) {
  const bool inRow = static_cast<std::int64_t>(body.size()) <= kLongestBodyInRow;
  std::int64_t content = inRow ? 0 : queue.spareContent;
  if (content != 0) {
    // The message's insert below makes the row no longer the queue's spare.
    Statement fill(statements_, "UPDATE contents SET descriptor = ?2, body = ?3 WHERE slot = ?1");
    if (fill.number(1, content).blob(2, descriptor).blob(3, body).change(db_) != StoreResult::kOk)
      return StoreResult::kFailed;
  } else if (!inRow) {
    Statement insert(statements_, "INSERT INTO contents(descriptor, body) VALUES (?1, ?2)");
    if (insert.blob(1, descriptor).blob(2, body).run() != StoreResult::kOk) return StoreResult::kFailed;
    content = sqlite3_last_insert_rowid(db_);
  }
  Statement insert(statements_,
                   "INSERT INTO messages(queue, priority, state, owner, owner_pid, descriptor, body, content)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  insert.text(1, queue.name).number(2, priority);
  if (inRow)
    insert.blob(6, descriptor).blob(7, body);
  else
    insert.number(8, content);
  if (owner != nullptr)
    insert.number(3, kPutPending).text(4, owner->token).number(5, owner->pid);
  else
    insert.number(3, kVisible);
  return insert.run();
}

StoreResult QueueStore::nextVisible(std::string_view queue, std::int64_t maxBodyLength, StoredMessage* message) {
  // The body's length is read from its record's header; the body itself
  // only when it is within the limit.
  Statement select(statements_,
                   "SELECT m.id, m.backout_count, coalesce(m.descriptor, c.descriptor),"
                   " CASE WHEN coalesce(length(m.body), length(c.body)) <= ?2 THEN coalesce(m.body, c.body) END,"
                   " coalesce(length(m.body), length(c.body)), m.priority, m.content IS NOT NULL AND c.slot IS NULL"
                   " FROM messages m LEFT JOIN contents c ON c.slot = m.content WHERE m.queue = ?1 AND m.state = 0"
                   " ORDER BY m.priority DESC, m.id LIMIT 1");
  int rc = select.text(1, queue).number(2, maxBodyLength).step();
  if (rc == SQLITE_DONE) return StoreResult::kNotFound;
  if (rc != SQLITE_ROW) return StoreResult::kFailed;
  message->id = select.numberAt(0);
  message->backoutCount = select.numberAt(1);
  message->descriptor = select.bytesAt(2);
  message->body = select.bytesAt(3);
  message->bodyLength = select.numberAt(4);
  message->priority = select.numberAt(5);
  message->contentMissing = select.numberAt(6) != 0;
  return StoreResult::kOk;
}

std::string undeliverableReason(const StoredMessage& message) {
  if (message.contentMissing) return "its descriptor and body are missing from the file";
  if (message.descriptor.size() != sizeof(MQMD)) {
    return "its descriptor is " + std::to_string(message.descriptor.size()) + " bytes, not " +
           std::to_string(sizeof(MQMD));
  }
  if (message.bodyLength > INT32_MAX) {
    return "its body of " + std::to_string(message.bodyLength) + " bytes is longer than a length field states";
  }
  return std::string();
}

StoreResult QueueStore::visibleCount(std::string_view queue, std::int64_t* count) {
  Statement select(statements_, "SELECT count(*) FROM messages WHERE queue = ?1 AND state = 0");
  if (select.text(1, queue).step() != SQLITE_ROW) return StoreResult::kFailed;
  *count = select.numberAt(0);
  return StoreResult::kOk;
}

StoreResult QueueStore::removeVisible(std::int64_t id) {
  return Statement(statements_, "DELETE FROM messages WHERE id = ?1 AND state = 0").number(1, id).change(db_);
}

StoreResult QueueStore::moveVisible(std::int64_t id, std::string_view from, std::string_view to) {
  // The depths are the file's triggers' to keep at inserts and deletes; a
  // move is neither.
  StoreResult moved = Statement(statements_, "UPDATE messages SET queue = ?2 WHERE id = ?1 AND state = 0")
                          .number(1, id)
                          .text(2, to)
                          .change(db_);
  if (moved != StoreResult::kOk) return moved;
  Statement depths(statements_,
                   "UPDATE queues SET depth = depth + CASE name WHEN ?1 THEN -1 ELSE 1 END WHERE name IN (?1, ?2)");
  return depths.text(1, from).text(2, to).run();
}

StoreResult QueueStore::takeMessage(std::int64_t id, const UnitOwner* owner) {
  if (owner == nullptr) return Statement(statements_, "DELETE FROM messages WHERE id = ?1").number(1, id).change(db_);
  Statement update(statements_, "UPDATE messages SET state = ?2, owner = ?3, owner_pid = ?4 WHERE id = ?1");
  return update.number(1, id).number(2, kGotPending).text(3, owner->token).number(4, owner->pid).change(db_);
}

StoreResult QueueStore::pendingUnits(std::vector<std::string>* tokens) {
  Statement select(statements_, "SELECT DISTINCT owner FROM messages WHERE state <> 0 AND owner IS NOT NULL");
  int rc;
  while ((rc = select.step()) == SQLITE_ROW) tokens->push_back(select.bytesAt(0));
  return rc == SQLITE_DONE ? StoreResult::kOk : StoreResult::kFailed;
}

StoreResult QueueStore::settleUnit(const UnitOwner& owner, bool commit) {
  const int removed = commit ? kGotPending : kPutPending;
  const int returned = commit ? kPutPending : kGotPending;
  Statement remove(statements_, "DELETE FROM messages WHERE owner = ?1 AND state = ?2");
  if (remove.text(1, owner.token).number(2, removed).run() != StoreResult::kOk) return StoreResult::kFailed;
  Statement makeVisible(statements_,
                        "UPDATE messages SET state = 0, owner = NULL, owner_pid = NULL,"
                        " backout_count = backout_count + ?3 WHERE owner = ?1 AND state = ?2");
  return makeVisible.text(1, owner.token).number(2, returned).number(3, commit ? 0 : 1).run();
}

}  // namespace zqmq
