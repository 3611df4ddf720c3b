#include "platform/dbserver/DbStatement.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "platform/dbserver/SqlTokenizer.h"
#include "platform/dbserver/SqliteSupport.h"

namespace zqdb {

namespace {

const std::vector<std::string> kNoPlaceholders;

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The numbers in parentheses of a declared type: VARCHAR2(32), NUMBER(10,2).
void declaredNumbers(const std::string& declared, int* first, int* second) {
  size_t open = declared.find('(');
  if (open == std::string::npos) return;
  char* end = nullptr;
  *first = static_cast<int>(std::strtol(declared.c_str() + open + 1, &end, 10));
  if (*end == ',') *second = static_cast<int>(std::strtol(end + 1, nullptr, 10));
}

// Column type and size by declared type; an undeclared column (an
// expression) by the value of the first row when there is one.
void columnTypeOf(const std::string& declared, int valueType, int valueBytes, DbColumn* column) {
  int first = 0, second = 0;
  declaredNumbers(declared, &first, &second);
  if (declared.empty()) {
    if (valueType == SQLITE_TEXT) {
      column->type = kColumnVarchar, column->size = valueBytes > 4000 ? valueBytes : 4000;
    } else if (valueType == SQLITE_BLOB) {
      column->type = kColumnRaw, column->size = valueBytes > 2000 ? valueBytes : 2000;
    } else {
      column->type = kColumnNumber, column->size = 22;
    }
  } else if (contains(declared, "DATE") || contains(declared, "TIMESTAMP")) {
    column->type = kColumnDate, column->size = 7;
  } else if (contains(declared, "LONG")) {
    column->type = contains(declared, "RAW") ? kColumnLongRaw : kColumnLong, column->size = 32768;
  } else if (contains(declared, "RAW") || contains(declared, "BLOB")) {
    column->type = kColumnRaw, column->size = first > 0 ? first : 2000;
  } else if (contains(declared, "CHAR") || contains(declared, "TEXT") || contains(declared, "CLOB")) {
    bool fixed = !contains(declared, "VARCHAR") && contains(declared, "CHAR");
    column->type = fixed ? kColumnChar : kColumnVarchar;
    column->size = first > 0 ? first : (fixed ? 1 : 4000);
  } else if (contains(declared, "NUM") || contains(declared, "INT") || contains(declared, "DEC") ||
             contains(declared, "REAL") || contains(declared, "FLOA") || contains(declared, "DOUB")) {
    column->type = kColumnNumber, column->size = 22, column->precision = first, column->scale = second;
  } else {
    column->type = kColumnVarchar, column->size = 4000;
  }
}

// The engine names an unknown table or column without saying where it
// stands: the offset is that of the name's first use in the text.
size_t offsetOfUnknownName(std::string_view text, const std::string& message) {
  size_t colon = message.rfind(": ");
  if (colon == std::string::npos) return 0;
  std::string name = upperCase(message.substr(colon + 2));
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(dot + 1);
  for (const SqlToken& token : tokenizeSql(text).tokens) {
    if (token.isWord(name)) return token.offset;
  }
  return 0;
}

// Texts and bytes are bound where they lie: the engine would otherwise
// allocate and copy each one (a queue page's blocks on every page call).
// The caller keeps the value until the statement has run (see execute).
DbStatus bindEngineValue(sqlite3_stmt* stmt, int index, const DbValue& value) {
  int rc = SQLITE_OK;
  const std::string& data = value.data();
  switch (value.type()) {
    case DbType::Null:
      rc = sqlite3_bind_null(stmt, index);
      break;
    case DbType::Integer:
      rc = sqlite3_bind_int64(stmt, index, value.integerValue());
      break;
    case DbType::Real:
      rc = sqlite3_bind_double(stmt, index, value.realValue());
      break;
    case DbType::Bytes:
      rc = sqlite3_bind_blob(stmt, index, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
      break;
    case DbType::Text:
    case DbType::Date:
      rc = sqlite3_bind_text(stmt, index, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
      break;
  }
  return rc == SQLITE_OK ? DbStatus::success() : DbStatus::error(kInternal, sqlite3_errstr(rc));
}

}  // namespace

DbStatement::DbStatement(DbConnection& connection, StatementKind kind) : connection_(connection), kind_(kind) {}

DbStatement::~DbStatement() { sqlite3_finalize(stmt_); }

DbStatus DbStatement::prepare(DbConnection& connection, std::string_view text, std::unique_ptr<DbStatement>* out) {
  out->reset();
  RewrittenSql rewritten;
  DbStatus status = rewriteSql(text, &rewritten);
  if (!status.ok()) return status;
  std::unique_ptr<DbStatement> statement(new DbStatement(connection, rewritten.kind));
  statement->sql_ = std::move(rewritten);
  if (statement->kind_ == StatementKind::Block) {
    status = parseBlockCall(text, connection.routines(), &statement->block_);
    if (!status.ok()) return status;
    statement->routine_ = *statement->block_.routine;
    statement->routinesGeneration_ = connection.routines().generation();
    statement->readBlockDirections();
  } else if (statement->kind_ == StatementKind::Sql) {
    sqlite3* db = connection.engine();
    statement->schemaGeneration_ = connection.refreshSchemaObjects();
    const std::string& sql = statement->sql_.text;
    const char* tail = nullptr;
    connection.beginCompiling();
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement->stmt_, &tail);
    statement->shaped_ = connection.takeShapedTable();
    if (rc != SQLITE_OK) {
      status = connection.engineStatus(true);
      int offset = sqlite3_error_offset(db);
      status.parseOffset = offset >= 0 ? static_cast<int>(statement->sql_.originalOffset(offset))
                                       : static_cast<int>(offsetOfUnknownName(text, sqlite3_errmsg(db)));
      return status;
    }
    if (statement->stmt_ == nullptr) return DbStatus::error(kNoStatement, "empty statement");
    size_t extra = sql.find_first_not_of(" \t\r\n;", static_cast<size_t>(tail - sql.c_str()));
    if (extra != std::string::npos) {
      return DbStatus::error(kNotUnderstood, "only one statement may be given",
                             static_cast<int>(statement->sql_.originalOffset(extra)));
    }
    statement->readDeclaredTypes();
  }
  *out = std::move(statement);
  return DbStatus::success();
}

void DbStatement::readDeclaredTypes() {
  declared_.clear();
  for (int i = 0; i < sqlite3_column_count(stmt_); ++i) {
    const char* type = sqlite3_column_decltype(stmt_, i);
    DeclaredColumn& column = declared_.emplace_back();
    column.type = type == nullptr ? std::string() : upperCase(type);
    column.holdsDates = contains(column.type, "DATE");
    column.holdsRaw = contains(column.type, "RAW");
    const char* name = sqlite3_column_name(stmt_, i);
    column.described.name = upperCase(name == nullptr ? "" : name);
    if (!column.type.empty()) columnTypeOf(column.type, SQLITE_NULL, 0, &column.described);
  }
  compilations_ = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
  engineBytes_ = static_cast<size_t>(sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_MEMUSED, 0));
}

size_t DbStatement::memoryUsed() const {
  size_t bytes = sizeof(DbStatement) + engineBytes_ + sql_.text.capacity() +
                 sql_.offsetMap.capacity() * sizeof(sql_.offsetMap[0]) + sharedText_.capacity() +
                 declared_.capacity() * sizeof(DeclaredColumn);
  for (const std::string& name : sql_.placeholders) bytes += name.capacity();
  for (const DbValue& literal : literals_) bytes += sizeof(DbValue) + literal.data().capacity();
  return bytes;
}

const std::vector<std::string>& DbStatement::placeholders() const {
  switch (kind_) {
    case StatementKind::Sql:
      return sql_.placeholders;
    case StatementKind::Block:
      return block_.placeholders;
    default:
      return kNoPlaceholders;
  }
}

bool DbStatement::isQuery() const { return stmt_ != nullptr && sqlite3_column_count(stmt_) > 0; }

int DbStatement::findPlaceholder(std::string_view name, size_t from) const {
  if (!name.empty() && name[0] == ':') name.remove_prefix(1);
  const std::vector<std::string>& names = placeholders();
  for (size_t n = 0; n < names.size(); ++n) {
    size_t i = (from + n) % names.size();
    if (equalsUpperCase(name, names[i])) return static_cast<int>(i);
  }
  return -1;
}

void DbStatement::readBlockDirections() {
  blockDirections_.assign(block_.placeholders.size(), 0);
  if (block_.target >= 0) blockDirections_[block_.target] |= kWritten;
  for (size_t a = 0; a < block_.args.size() && a < routine_.params.size(); ++a) {
    int i = block_.args[a].placeholder;
    if (i < 0) continue;
    if (routine_.params[a].mode != ParamMode::Out) blockDirections_[i] |= kRead;
    if (routine_.params[a].mode != ParamMode::In) blockDirections_[i] |= kWritten;
  }
}

DbStatus DbStatement::execute(std::vector<DbBindValue>& binds, int64_t* rowsProcessed) {
  *rowsProcessed = 0;
  executed_ = hasRow_ = done_ = false;
  if (binds.size() < placeholderCount()) binds.resize(placeholderCount());
  switch (kind_) {
    case StatementKind::Commit:
      return connection_.commit();
    case StatementKind::Rollback:
      return connection_.rollback();
    case StatementKind::Block:
      return executeBlock(binds);
    case StatementKind::Sql:
      break;
  }
  return executeSql(binds, rowsProcessed);
}

DbStatus DbStatement::executeWithValues(const std::vector<DbValue>& params, int64_t* rowsProcessed) {
  if (kind_ != StatementKind::Sql) {
    std::vector<DbBindValue> binds(placeholderCount());
    for (size_t i = 0; i < binds.size() && i < params.size(); ++i) {
      binds[i].value = params[i];
      binds[i].bound = true;
    }
    return execute(binds, rowsProcessed);
  }
  *rowsProcessed = 0;
  executed_ = hasRow_ = done_ = false;
  // Every placeholder is bound again before the statement steps, so the
  // values of its last run need not be cleared first.
  sqlite3_reset(stmt_);
  for (size_t i = 0; i < placeholderCount(); ++i) {
    if (i >= params.size()) return DbStatus::error(kNotAllBound, ":" + placeholderName(i));
    DbStatus status = bindEngineValue(stmt_, static_cast<int>(i + 1), params[i]);
    if (!status.ok()) return status;
  }
  DbStatus status = bindLiterals();
  if (!status.ok()) return status;
  return runSql(rowsProcessed);
}

DbStatus DbStatement::bindLiterals() {
  for (size_t i = 0; i < literals_.size(); ++i) {
    DbStatus status = bindEngineValue(stmt_, static_cast<int>(placeholderCount() + i + 1), literals_[i]);
    if (!status.ok()) return status;
  }
  return DbStatus::success();
}

DbStatus DbStatement::executeSql(const std::vector<DbBindValue>& binds, int64_t* rowsProcessed) {
  sqlite3_reset(stmt_);
  for (size_t i = 0; i < placeholderCount(); ++i) {
    if (!binds[i].bound) return DbStatus::error(kNotAllBound, ":" + placeholderName(i));
    if (binds[i].isArray) return DbStatus::error(kArrayBindInStatement, ":" + placeholderName(i));
    DbStatus status = bindEngineValue(stmt_, static_cast<int>(i + 1), binds[i].value);
    if (!status.ok()) return status;
  }
  DbStatus status = bindLiterals();
  if (!status.ok()) return status;
  return runSql(rowsProcessed);
}

DbStatus DbStatement::runSql(int64_t* rowsProcessed) {
  DbStatus status = connection_.beginStatement(sqlite3_stmt_readonly(stmt_) == 0, sql_.onlyDeletes, true);
  if (!status.ok()) return status;
  // The engine compiles a kept statement again when it meets another
  // schema: the sandbox then decides it against that schema's objects, as
  // it would a statement parsed now.
  connection_.refreshSchemaObjects();
  // Only an insert, update or delete answers the rows it changed. The
  // engine's count is that of the last statement that inserted, updated or
  // deleted: a statement that changed no rows of its own would answer the
  // count of one before it, such as the server's record of who made a
  // table, which follows the statement that made it. A CREATE, ALTER or
  // DROP answers 0, also when the engine deleted the rows of a dropped
  // parent table. The count is read before the server's own record is
  // written.
  int64_t changed = 0;
  auto run = [this, &changed] {
    DbStatus stepped = connection_.writeRefusal(step());
    sqlite3* engine = connection_.engine();
    const bool changedRows = !sql_.mayChangeSchema && sqlite3_total_changes64(engine) != totalChangesBefore_;
    changed = changedRows ? sqlite3_changes64(engine) : 0;
    return stepped;
  };
  status = shaped_.name.empty() ? run() : connection_.runShaping(shaped_, run);
  if (sql_.mayChangeSchema) connection_.schemaMayHaveChanged();
  if (!status.ok()) {
    connection_.letTurnGoIfEnded();
    connection_.endIdleRead();
    return status;
  }
  // The engine compiles a statement again when the schema changed under
  // it; its columns are then those of the new schema.
  if (sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0) != compilations_) readDeclaredTypes();
  executed_ = true;
  firstRowTypes_.clear();
  size_t columns = hasRow_ ? columnCount() : 0;
  for (size_t i = 0; i < columns; ++i) {
    // Only a column without a declared type is described by its value, and
    // only a text's or bytes' length counts: asking an integer its length
    // would make the engine write it out as text.
    int type = declared_[i].type.empty() ? sqlite3_column_type(stmt_, static_cast<int>(i)) : SQLITE_NULL;
    bool sized = type == SQLITE_TEXT || type == SQLITE_BLOB;
    firstRowTypes_.emplace_back(type, sized ? sqlite3_column_bytes(stmt_, static_cast<int>(i)) : 0);
  }
  if (!isQuery()) {
    *rowsProcessed = changed;
    sqlite3_reset(stmt_);
  }
  if (!hasRow_) connection_.endIdleRead();
  return status;
}

DbStatus DbStatement::step() {
  // Every step may read what a routine's call left pending: it is written
  // first (a cursor's fetch included).
  DbStatus written = connection_.beforeStatement();
  if (!written.ok()) {
    done_ = true;
    return written;
  }
  totalChangesBefore_ = sqlite3_total_changes64(connection_.engine());
  connection_.limits().beginStep();
  int rc = sqlite3_step(stmt_);
  connection_.limits().endStep();
  if (rc == SQLITE_ROW) {
    hasRow_ = true;
    return DbStatus::success();
  }
  done_ = true;
  if (rc == SQLITE_DONE) return DbStatus::success();
  DbStatus status = connection_.engineStatus(false);
  sqlite3_reset(stmt_);
  return status;
}

DbStatus DbStatement::executeBlock(std::vector<DbBindValue>& binds) {
  const std::vector<RoutineParam>& params = routine_.params;
  // Every argument is made again from nothing but this call's binds and
  // literals: an out argument starts as NULL, as the body may leave it so.
  std::vector<RoutineArg>& args = args_;
  args.resize(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    const BlockArg& blockArg = block_.args[i];
    const RoutineParam& param = params[i];
    RoutineArg& arg = args[i];
    if (!arg.rows.empty()) arg.rows.clear();
    arg.maxRows = 0;
    DbStatus status;
    if (blockArg.placeholder < 0) {
      status = blockArg.literal.convertTo(param.type, &arg.value);
    } else {
      const DbBindValue& bind = binds[blockArg.placeholder];
      const std::string& name = block_.placeholders[blockArg.placeholder];
      if (!bind.bound) return DbStatus::error(kNotAllBound, ":" + name);
      if (bind.isArray != param.isArray) {
        return DbStatus::error(kBlockNotUnderstood,
                               ":" + name + (param.isArray ? " needs an array bind" : " needs a scalar bind"));
      }
      arg.maxRows = bind.maxRows;
      if (param.mode == ParamMode::Out) {
        arg.value.setNull();
      } else if (!param.isArray && bind.rows.empty() && bind.value.keepsType(param.type)) {
        // Nearly every argument: a scalar already of its parameter's type.
        arg.value.assign(bind.value);
      } else {
        status = bind.value.convertTo(param.type, &arg.value);
        arg.rows.resize(bind.rows.size());
        for (size_t r = 0; status.ok() && r < bind.rows.size(); ++r) {
          status = bind.rows[r].convertTo(param.type, &arg.rows[r]);
        }
      }
    }
    if (!status.ok()) {
      status.text += " (argument " + param.name + ")";
      return status;
    }
  }
  if (block_.target >= 0) {
    const DbBindValue& target = binds[block_.target];
    if (!target.bound) return DbStatus::error(kNotAllBound, ":" + block_.placeholders[block_.target]);
    if (target.isArray) return DbStatus::error(kBlockNotUnderstood, "the result needs a scalar bind");
  }
  int result = 0;
  DbStatus status = invokeRoutine(connection_, routine_, args, &result);
  if (!status.ok()) return status;
  for (size_t i = 0; i < params.size(); ++i) {
    int placeholder = block_.args[i].placeholder;
    if (params[i].mode == ParamMode::In || placeholder < 0) continue;
    DbBindValue& bind = binds[placeholder];
    bind.value = std::move(args[i].value);
    // Swapped rather than moved: each side keeps storage for its next rows.
    if (params[i].isArray) bind.rows.swap(args[i].rows);
  }
  if (block_.target >= 0) binds[block_.target].value = DbValue::integer(result);
  executed_ = true;
  return DbStatus::success();
}

size_t DbStatement::columnCount() const {
  return stmt_ == nullptr ? 0 : static_cast<size_t>(sqlite3_column_count(stmt_));
}

DbStatus DbStatement::describe(int position, DbColumn* out) const {
  if (position < 1 || static_cast<size_t>(position) > columnCount()) {
    return DbStatus::error(kNotInSelectList, "position " + std::to_string(position));
  }
  size_t i = static_cast<size_t>(position - 1);
  *out = declared_[i].described;
  if (declared_[i].type.empty()) {
    bool known = i < firstRowTypes_.size();
    columnTypeOf(std::string(), known ? firstRowTypes_[i].first : SQLITE_NULL, known ? firstRowTypes_[i].second : 0,
                 out);
  }
  return DbStatus::success();
}

void DbStatement::readCell(const DeclaredColumn& declared, sqlite3_value* cell, DbValue* out) {
  switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 v = sqlite3_value_int64(cell);
      if (declared.holdsDates) {
        std::string digits = std::to_string(v);
        if (isDateDigits(digits)) return void(*out = DbValue::date(digits));
      }
      return out->setInteger(v);
    }
    case SQLITE_FLOAT:
      return out->setReal(sqlite3_value_double(cell));
    case SQLITE_BLOB: {
      const void* data = sqlite3_value_blob(cell);
      int bytes = sqlite3_value_bytes(cell);
      return out->setBytes(data == nullptr ? std::string_view()
                                           : std::string_view(static_cast<const char*>(data), bytes));
    }
    case SQLITE_TEXT: {
      const unsigned char* stored = sqlite3_value_text(cell);
      if (stored == nullptr) return void(*out = DbValue::null());  // the engine ran out of memory
      std::string_view text(reinterpret_cast<const char*>(stored), sqlite3_value_bytes(cell));
      if (declared.holdsDates && isDateDigits(text)) return void(*out = DbValue::date(text));
      // A raw column holds bytes; hex text stored in it reads as those bytes.
      std::string bytes;
      if (declared.holdsRaw && hexToBytes(text, &bytes)) return out->setBytes(bytes);
      return out->setText(text);
    }
    default:
      *out = DbValue::null();
  }
}

void DbStatement::currentRow(std::vector<DbValue>* row) const {
  size_t columns = columnCount();
  row->resize(columns);
  DbValue* values = row->data();
  for (size_t i = 0; i < columns; ++i) {
    const DeclaredColumn& declared = declared_[i];
    // The engine's value of the cell, looked up once rather than again by
    // each accessor; a session is used by one thread at a time, so the value
    // needs no lock of its own.
    sqlite3_value* cell = sqlite3_column_value(stmt_, static_cast<int>(i));
    // Most cells are integers of columns that hold no dates: set here, in
    // the loop, and every other cell by readCell.
    if (sqlite3_value_type(cell) == SQLITE_INTEGER && !declared.holdsDates) {
      values[i].setInteger(sqlite3_value_int64(cell));
    } else {
      readCell(declared, cell, &values[i]);
    }
  }
}

DbStatus DbStatement::fetch(std::vector<DbValue>* row) {
  if (!executed_ || !isQuery()) return DbStatus::error(kFetchOutOfSequence);
  if (!hasRow_) {
    if (done_) return DbStatus::error(kNoData);
    DbStatus status = step();
    if (!hasRow_) connection_.endIdleRead();
    if (!status.ok()) return status;
    if (!hasRow_) return DbStatus::error(kNoData);
  }
  currentRow(row);
  hasRow_ = false;
  return DbStatus::success();
}

void DbStatement::forgetLastRun() {
  stopReading();
  executed_ = false;
  firstRowTypes_.clear();
}

void DbStatement::cancel() {
  stopReading();
  connection_.endIdleRead();
}

void DbStatement::stopReading() {
  if (stmt_ != nullptr) sqlite3_reset(stmt_);
  hasRow_ = false;
  done_ = true;
}

}  // namespace zqdb
