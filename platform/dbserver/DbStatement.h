// One parsed statement of a session: SQL of the dialect, a transaction
// command or an anonymous block that calls a routine. Client layers bind
// values to its placeholders by name, execute it, describe a query's columns
// and fetch its rows.
#ifndef ZQ_PLATFORM_DBSERVER_DBSTATEMENT_H_
#define ZQ_PLATFORM_DBSERVER_DBSTATEMENT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/BlockCall.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/DbValue.h"
#include "platform/dbserver/Routine.h"
#include "platform/dbserver/SqlDialect.h"
#include "platform/dbserver/StatementSandbox.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace zqdb {

class DbConnection;
struct RoutineArg;

// Column type codes a describe reports.
enum DbColumnType : int {
  kColumnVarchar = 1,
  kColumnNumber = 2,
  kColumnLong = 8,
  kColumnDate = 12,
  kColumnRaw = 23,
  kColumnLongRaw = 24,
  kColumnChar = 96,
};

struct DbColumn {
  std::string name;
  int type = kColumnVarchar;
  int size = 0;  // bytes (dates 7, numbers 22)
  int precision = 0;
  int scale = 0;
  bool nullable = true;
};

// The value of one placeholder: in before execute, out after a block.
struct DbBindValue {
  bool bound = false;
  bool isArray = false;
  DbValue value;              // scalar
  std::vector<DbValue> rows;  // array: rows in; for an out array, rows out
  size_t maxRows = 0;         // array: rows the caller can take back
};

class DbStatement {
 public:
  // Parses the text; a fault gives an error with the offset in the text.
  static DbStatus prepare(DbConnection& connection, std::string_view text, std::unique_ptr<DbStatement>* out);
  ~DbStatement();

  DbStatement(const DbStatement&) = delete;
  DbStatement& operator=(const DbStatement&) = delete;

  StatementKind kind() const { return kind_; }
  // For a block: the generation of the routines it was checked against;
  // for SQL: the session's schema generation read before it was compiled
  // (StatementCache.h says what each means).
  uint64_t routinesGeneration() const { return routinesGeneration_; }
  uint64_t schemaGeneration() const { return schemaGeneration_; }
  bool isQuery() const;  // SQL with a select list
  // The hash of the text the session handed this statement out for, so
  // that keeping it again does not hash the text a second time.
  size_t textHash() const { return textHash_; }
  void setTextHash(size_t hash) { textHash_ = hash; }
  // A statement compiled from the shape of the texts it is handed out for
  // (StatementShape.h): the shape, which it is kept under, and the values
  // of the text it serves now, bound behind its placeholders at every run.
  bool isShared() const { return !sharedText_.empty(); }
  const std::string& sharedText() const { return sharedText_; }
  void shareAs(std::string_view shape) { sharedText_.assign(shape); }
  void setLiterals(std::vector<DbValue> values) { literals_ = std::move(values); }

  size_t placeholderCount() const { return placeholders().size(); }
  const std::string& placeholderName(size_t i) const { return placeholders()[i]; }
  // Index of a placeholder by name, with or without ':' and in any letter
  // case; -1 when the statement has none of that name. The search starts
  // at `from` and wraps around: a caller binding the placeholders in order
  // finds each at once.
  int findPlaceholder(std::string_view name, size_t from = 0) const;

  // Whether execute reads a placeholder's value (SQL: every one; a block:
  // those of in and in/out arguments) and whether it writes one back (a
  // block: out and in/out arguments and the result).
  // (Inline: client layers ask for every placeholder on every execute.)
  bool readsPlaceholder(size_t i) const {
    if (kind_ != StatementKind::Block) return i < placeholderCount();
    return i < blockDirections_.size() && (blockDirections_[i] & kRead) != 0;
  }
  bool writesPlaceholder(size_t i) const {
    return kind_ == StatementKind::Block && i < blockDirections_.size() && (blockDirections_[i] & kWritten) != 0;
  }

  // Runs the statement with binds indexed like the placeholders. A block
  // writes its out and in/out values back into binds; nothing is written
  // when the call fails. rowsProcessed: rows changed by DML, 0 otherwise.
  // The engine reads bound texts and bytes where they are, without a copy:
  // binds must stay as they are until the query's rows have been fetched,
  // the statement runs again or it is given back.
  DbStatus execute(std::vector<DbBindValue>& binds, int64_t* rowsProcessed);
  // The same with a value for each placeholder in order, as statements of a
  // session's own routines give them (SQL binds them straight from params,
  // which must stay as they are just as binds must).
  DbStatus executeWithValues(const std::vector<DbValue>& params, int64_t* rowsProcessed);

  // Describes select-list position (from 1); kNotInSelectList outside it.
  DbStatus describe(int position, DbColumn* out) const;
  size_t columnCount() const;
  // The next row of an executed query; kNoData after the last.
  DbStatus fetch(std::vector<DbValue>* row);
  // Ends a query's fetching early, and with it a transaction of the
  // session that has only read (DbConnection::endIdleRead).
  void cancel();
  // Before a kept statement is handed out again: it describes and fetches
  // as one just compiled, nothing of its last run showing (a client layer
  // may describe the columns before it executes). The session's
  // transaction stays, as the statement is to run in it.
  void forgetLastRun();
  // The bytes the statement holds, roughly: the engine's program and the
  // texts kept with it; counted once per compilation.
  size_t memoryUsed() const;

 private:
  DbStatement(DbConnection& connection, StatementKind kind);
  const std::vector<std::string>& placeholders() const;
  DbStatus executeSql(const std::vector<DbBindValue>& binds, int64_t* rowsProcessed);
  // Steps SQL whose placeholders are bound.
  DbStatus runSql(int64_t* rowsProcessed);
  DbStatus executeBlock(std::vector<DbBindValue>& binds);
  DbStatus step();
  // Resets the engine's statement: it reads nothing more of its last run.
  void stopReading();
  void readDeclaredTypes();
  void readBlockDirections();
  void currentRow(std::vector<DbValue>* row) const;  // reuses the row's values

  DbConnection& connection_;
  StatementKind kind_;
  RewrittenSql sql_;
  BlockCall block_;
  RoutineDef routine_;  // a copy, so that a later change of the registry cannot pull it away
  uint64_t routinesGeneration_ = 0;
  uint64_t schemaGeneration_ = 0;
  size_t textHash_ = 0;
  std::string sharedText_;
  std::vector<DbValue> literals_;
  // Binds the literals behind the placeholders.
  DbStatus bindLiterals();
  // For a block: by placeholder, whether execute reads its value and writes
  // one back (client layers ask for every placeholder on every execute).
  enum : uint8_t { kRead = 1, kWritten = 2 };
  std::vector<uint8_t> blockDirections_;
  // For a block: the routine's arguments, made again in the same places on
  // every call so that their texts and bytes keep their buffers.
  std::vector<RoutineArg> args_;
  sqlite3_stmt* stmt_ = nullptr;
  // The table the statement makes, alters or drops, whose foreign keys are
  // checked, and whose maker is recorded, each time it runs.
  StatementSandbox::ShapedTable shaped_;
  // What each column's declared type says, worked out once per compilation
  // rather than searched for in the type's text on every value fetched.
  struct DeclaredColumn {
    std::string type;         // upper case; empty for an expression
    bool holdsDates = false;  // date digits read as dates
    bool holdsRaw = false;    // hex text read as the bytes it spells
    // Its name, and for a declared column its type and size, as describe
    // reports them: worked out once, as client layers describe every column
    // at every execute.
    DbColumn described;
  };
  // A cell of the current row as the value its declared column reads as.
  static void readCell(const DeclaredColumn& declared, sqlite3_value* cell, DbValue* out);
  std::vector<DeclaredColumn> declared_;
  int compilations_ = 0;                            // the engine's count of recompilations when declared_ was read
  // The connection's count of all rows changed, as the statement's last
  // step began: a statement that leaves it as it was changed no rows itself.
  int64_t totalChangesBefore_ = 0;
  size_t engineBytes_ = 0;                          // the engine's program, when declared_ was read
  std::vector<std::pair<int, int>> firstRowTypes_;  // engine type and bytes of the first row's values
  bool executed_ = false;
  bool hasRow_ = false;  // a stepped row waits for fetch
  bool done_ = false;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_DBSTATEMENT_H_
