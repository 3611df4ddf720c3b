/*
 * Runs a T-SQL batch on a connection's database session and returns everything it produced as a
 * list of CT-Library results. The text is first split into statements, which then run in order,
 * and a statement that fails does not stop those after it. Messages gather in a pending list and
 * leave with the next result added, so code that queues a message must add a result afterwards.
 * Variables last for one batch, while the transaction depth and database name stay on the
 * connection for the next. Rows are collected in memory before the caller sees any of them.
 */
#include "platform/ctlib/BatchRunner.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "platform/ctlib/TsqlBatch.h"
#include "platform/dbserver/DbStatement.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "platform/dbserver/ServerSettings.h"
#include "platform/dbserver/SqlTokenizer.h"

namespace zqct {

namespace {

using zqdb::DbStatus;
using zqdb::DbType;
using zqdb::DbValue;

// The status of a procedure that raised an error.
constexpr int kFailedProcedureStatus = -6;

// A declared variable. Its value is null or already fits its type, because after the declaration
// it is written only through toVariableType.
struct Variable {
  VariableType type;
  DbValue value;
};

ServerNotice notice(CS_INT number, CS_INT severity, std::string text, std::string procedure = std::string()) {
  ServerNotice n;
  n.number = number;
  n.severity = severity;
  n.text = std::move(text);
  n.procedure = std::move(procedure);
  return n;
}

// The engine's own code and text go to the client as the message number and text, all at the same
// severity.
ServerNotice errorNotice(const DbStatus& status, const std::string& procedure = std::string()) {
  return notice(status.code, kSeverityUserError, status.text, procedure);
}

// The 14 date digits of a date text such as "2024-01-31 13:45:00",
// "20240131" or "20240131134500"; false when it is none.
bool dateDigitsOf(const std::string& text, std::string* digits) {
  digits->clear();
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      *digits += c;
    } else if (c != '-' && c != ' ' && c != ':' && c != '/' && c != '.') {
      return false;
    }
  }
  // Separators are already dropped, so only the count of digits tells the form: "2024-01-31 13:45"
  // leaves 12, 202401311345, and gains "00" for the seconds. A date alone gains midnight. Other
  // counts are not padded, so "2024-1-5" stays at six digits.
  if (digits->size() == 8) *digits += "000000";
  if (digits->size() == 12) *digits += "00";
  return zqdb::isDateDigits(*digits);
}

// The value as a variable of the type holds it: texts and bytes cut to the
// variable's length, dates from their text.
DbStatus toVariableType(const VariableType& type, const DbValue& value, DbValue* out) {
  // Null fits every type, and is settled here so that the checks below see only real values. On an
  // error *out is left untouched, which lets callers pass the variable itself and keep its old
  // value.
  if (value.isNull()) {
    *out = DbValue::null();
    return DbStatus::success();
  }
  switch (type.kind) {
    case VariableKind::Int: {
      int64_t number = 0;
      DbStatus status = value.toInteger(&number);
      if (!status.ok()) return status;
      // The engine's integer is 64 bits wide and the variable's 32: 2147483647 is kept, 2147483648
      // is an overflow error, not cut as a text would be.
      if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
        return DbStatus::error(zqdb::kIntegerOverflow, std::to_string(number));
      }
      *out = DbValue::integer(number);
      return status;
    }
    case VariableKind::Char:
    case VariableKind::Varchar: {
      if (value.type() == DbType::Bytes) return DbStatus::error(zqdb::kValueError, "bytes for a text variable");
      std::string text = value.toText();
      // The length counts bytes: "abcdef" in a variable of length 4 becomes "abcd", without an
      // error. A shorter text is not padded, for Char either.
      if (text.size() > static_cast<size_t>(type.length)) text.resize(static_cast<size_t>(type.length));
      *out = DbValue::text(text);
      return DbStatus::success();
    }
    case VariableKind::DateTime: {
      std::string digits;
      // A date is taken as it is; only a text has to be read for its digits, and any other type is
      // an invalid date.
      if (value.type() == DbType::Date) return *out = value, DbStatus::success();
      if (value.type() != DbType::Text || !dateDigitsOf(value.data(), &digits)) {
        return DbStatus::error(zqdb::kInvalidDate, value.toText());
      }
      *out = DbValue::date(digits);
      return DbStatus::success();
    }
    case VariableKind::Binary:
    case VariableKind::Varbinary: {
      if (value.type() != DbType::Bytes) return DbStatus::error(zqdb::kValueError, "not bytes for a binary variable");
      std::string bytes = value.data();
      if (bytes.size() > static_cast<size_t>(type.length)) bytes.resize(static_cast<size_t>(type.length));
      *out = DbValue::bytes(bytes);
      return DbStatus::success();
    }
  }
  return DbStatus::error(zqdb::kValueError);
}

// Describes a variable as a column of the output row. Names are kept without their "@", so it is
// put back here. The declared length serves as the maximum length, except for integers and dates,
// whose size is fixed by their type.
ResultColumn describeVariable(const std::string& name, const VariableType& type) {
  ResultColumn column;
  column.name = "@" + name;
  column.maxlength = type.length;
  switch (type.kind) {
    case VariableKind::Int:
      column.datatype = CS_INT_TYPE, column.maxlength = 4;
      break;
    case VariableKind::Char:
      column.datatype = CS_CHAR_TYPE;
      break;
    case VariableKind::Varchar:
      column.datatype = CS_VARCHAR_TYPE;
      break;
    case VariableKind::DateTime:
      column.datatype = CS_DATETIME_TYPE, column.maxlength = sizeof(CtDateTime);
      break;
    case VariableKind::Binary:
      column.datatype = CS_BINARY_TYPE;
      break;
    case VariableKind::Varbinary:
      column.datatype = CS_VARBINARY_TYPE;
      break;
  }
  return column;
}

// The state of one batch run. It serves for a single call of run, which moves the results out at
// its end. The connection must have a session, as the constructor dereferences it.
class Runner {
 public:
  explicit Runner(CtConnection& connection) : connection_(connection), session_(*connection.session) {}

  std::vector<BatchResult> run(std::string_view text) {
    std::vector<BatchStatement> statements;
    size_t offset = 0;
    std::string reason;
    // A batch that cannot be read gives a failure result first, but there is no return here: the
    // statements readBatch has put in the list still run.
    if (!readBatch(text, &statements, &offset, &reason)) {
      fail(notice(kMsgBatchUnreadable, 15, "Batch cannot be read at offset " + std::to_string(offset) + ": " + reason));
    }
    for (const BatchStatement& statement : statements) runStatement(statement);
    // Outside an open transaction the work of the whole batch is committed once, here, and not
    // after each statement. With a depth above 0 it stays uncommitted for a later batch to end. A
    // commit that succeeds adds no result.
    if (connection_.transactionDepth == 0) {
      DbStatus status = session_.commit();
      if (!status.ok()) fail(errorNotice(status));
    }
    return std::move(results_);
  }

 private:
  void runStatement(const BatchStatement& statement) {
    switch (statement.kind) {
      case BatchStatement::Kind::Declare:
        // Declaring a name again replaces its type and sets it back to null. Declarations add no
        // result, and neither do assignments that succeed.
        for (const auto& [name, type] : statement.declarations) variables_[name] = Variable{type, DbValue::null()};
        return;
      case BatchStatement::Kind::Assign:
        return assign(statement);
      case BatchStatement::Kind::Execute:
        return execute(statement);
      case BatchStatement::Kind::Begin:
        // Only the depth is counted; the session is not called. After two begins, the first commit
        // takes the depth from 2 to 1 and merely reports success, and the second reaches 0 and
        // commits the session.
        ++connection_.transactionDepth;
        return succeed(0);
      case BatchStatement::Kind::Commit:
        if (connection_.transactionDepth > 0) --connection_.transactionDepth;
        return finishTransaction(connection_.transactionDepth == 0 ? session_.commit() : DbStatus::success());
      case BatchStatement::Kind::Rollback:
        // A rollback ends all nested levels at once, whatever the depth was.
        connection_.transactionDepth = 0;
        return finishTransaction(session_.rollback());
      case BatchStatement::Kind::Use:
        return use(statement.name);
      case BatchStatement::Kind::Sql:
        return runSql(statement.sql);
    }
  }

  void finishTransaction(const DbStatus& status) {
    if (status.ok()) return succeed(0);
    fail(errorNotice(status));
  }

  // The reference points into results_ and holds only until the next result is added, so callers
  // fill in the result before they add another.
  BatchResult& add(CS_INT type) {
    BatchResult result;
    result.type = type;
    return push(std::move(result));
  }

  // Appends a result; the messages made since the last one go before it.
  BatchResult& push(BatchResult result) {
    result.notices = std::move(pending_);
    // A moved-from vector has no promised content; clearing it makes sure that no message is sent
    // twice.
    pending_.clear();
    results_.push_back(std::move(result));
    return results_.back();
  }

  void succeed(CS_INT rowCount) { add(CS_CMD_SUCCEED).rowCount = rowCount; }

  // The reason is queued last, so it follows any messages already waiting and leaves with the
  // failure result.
  void fail(ServerNotice why) {
    pending_.push_back(std::move(why));
    add(CS_CMD_FAIL);
  }

  // On an unknown name the message is only queued: the caller must add the failure result that
  // carries it. The pointer stays good while other variables are added, as map entries do not
  // move.
  Variable* findVariable(const std::string& name) {
    auto it = variables_.find(name);
    if (it != variables_.end()) return &it->second;
    pending_.push_back(notice(kMsgUndeclaredVariable, 15, "Variable '@" + name + "' is not declared."));
    return nullptr;
  }

  void assign(const BatchStatement& statement) {
    // Assigned one by one: when the second of three fails, the first keeps its new value and the
    // third is not tried.
    for (const auto& [name, literal] : statement.literals) {
      Variable* variable = findVariable(name);
      if (variable == nullptr) return add(CS_CMD_FAIL), void();
      DbStatus status = toVariableType(variable->type, literal, &variable->value);
      if (!status.ok()) return fail(notice(kMsgBadValue, kSeverityUserError, "@" + name + ": " + status.text));
    }
  }

  // Only the name noted on the connection changes; the session stays the same. The message is
  // queued before the success result so that it travels with it.
  void use(const std::string& database) {
    if (!acceptsDatabase(database)) {
      return fail(
          notice(kMsgUnknownDatabase, kSeverityUserError, "Database '" + database + "' is not on this server."));
    }
    connection_.database = database;
    pending_.push_back(
        notice(kMsgDatabaseChanged, kSeverityInformation, "Database context is now '" + database + "'."));
    succeed(0);
  }

  // Ignores case. A database is accepted when it is the server's own name or stands in the
  // setting's list of names; without that setting only the server's name will do.
  bool acceptsDatabase(const std::string& database) const {
    std::string wanted = zqdb::upperCase(database);
    if (wanted == zqdb::upperCase(session_.serverName())) return true;
    std::string names;
    if (!session_.setting(zqdb::settings::kDatabaseNames.name, &names)) return false;
    for (const std::string& name : zqdb::readNames(names))
      if (zqdb::upperCase(name) == wanted) return true;
    return false;
  }

  void runSql(std::string_view sql) {
    std::unique_ptr<zqdb::DbStatement> statement;
    DbStatus status = zqdb::DbStatement::prepare(session_, sql, &statement);
    std::vector<zqdb::DbBindValue> binds;
    int64_t processed = 0;
    if (status.ok()) {
      // The batch has no values to hand over for placeholders, so each is bound to a default-made
      // value.
      binds.resize(statement->placeholderCount());
      status = statement->execute(binds, &processed);
    }
    // Checked before the statement is touched, since a failed prepare need not have made one.
    if (!status.ok()) return fail(errorNotice(status));
    if (!statement->isQuery()) return succeed(static_cast<CS_INT>(processed));
    BatchResult rows;
    rows.type = CS_ROW_RESULT;
    for (size_t i = 0; i < statement->columnCount(); ++i) {
      zqdb::DbColumn column;
      // Every position of the select list describes.
      (void)statement->describe(static_cast<int>(i + 1), &column);
      rows.columns.push_back(describeServerColumn(column));
    }
    for (;;) {
      std::vector<DbValue> row;
      status = statement->fetch(&row);
      if (!status.ok()) break;
      rows.rows.push_back(std::move(row));
    }
    // The loop ends on any status that is not ok, and running out of rows is the normal one. After
    // any other, the rows fetched so far are dropped and only the failure is reported.
    if (status.code != zqdb::kNoData) return fail(errorNotice(status));
    // Counted before the rows are moved into the results.
    CS_INT count = static_cast<CS_INT>(rows.rows.size());
    push(std::move(rows));
    add(CS_CMD_DONE).rowCount = count;
  }

  // Calls a procedure. A wrong name, argument count or argument value ends in a single failure
  // result before the call. Once called, the results come in a fixed order: the procedure's row
  // sets, the row of OUTPUT variables if there are any, the return status, then the closing done
  // or fail.
  void execute(const BatchStatement& statement) {
    // Held for the call: a body may replace or remove its own procedure.
    std::shared_ptr<const zqdb::RoutineDef> held = session_.routines().holdProcedure(statement.name);
    if (held == nullptr) {
      return fail(notice(kMsgUnknownProcedure, kSeverityUserError,
                         "Procedure '" + statement.name + "' is not on this server."));
    }
    const zqdb::RoutineDef& procedure = *held;
    if (statement.args.size() != procedure.params.size()) {
      return fail(notice(kMsgProcedureArguments, kSeverityUserError,
                         "Procedure '" + procedure.name + "' takes " + std::to_string(procedure.params.size()) +
                             " arguments, " + std::to_string(statement.args.size()) + " given.",
                         procedure.name));
    }
    std::vector<zqdb::RoutineArg> args(procedure.params.size());
    for (size_t i = 0; i < args.size(); ++i) {
      if (!argumentValue(procedure, i, statement.args[i], &args[i].value)) return add(CS_CMD_FAIL), void();
    }
    int status = 0;
    std::vector<zqdb::RoutineResultSet> sets;
    DbStatus called = zqdb::invokeRoutine(session_, procedure, args, &status, &sets);
    // A failed call does not return early: its message leaves with the next result added, and the
    // client still gets the status row, holding -6, before the closing failure.
    if (!called.ok()) {
      pending_.push_back(errorNotice(called, procedure.name));
      status = kFailedProcedureStatus;
    }
    for (zqdb::RoutineResultSet& set : sets) {
      BatchResult& rows = add(CS_ROW_RESULT);
      for (const zqdb::DbColumn& column : set.columns) rows.columns.push_back(describeServerColumn(column));
      rows.rows = std::move(set.rows);
    }
    returnOutputs(procedure, statement.args, args);
    BatchResult& returned = add(CS_STATUS_RESULT);
    ResultColumn statusColumn;
    statusColumn.datatype = CS_INT_TYPE, statusColumn.maxlength = 4, statusColumn.nullable = false;
    returned.columns.push_back(statusColumn);
    returned.rows.push_back({DbValue::integer(status)});
    add(called.ok() ? CS_CMD_DONE : CS_CMD_FAIL).rowCount = -1;
  }

  // Finds the value for parameter i, from the named variable or else the literal, and converts it
  // to the parameter's type. When it returns false the message is queued and the caller adds the
  // failure result. Messages count arguments from 1.
  bool argumentValue(const zqdb::RoutineDef& procedure, size_t i, const ExecuteArg& arg, DbValue* out) {
    const zqdb::RoutineParam& param = procedure.params[i];
    DbValue value = arg.literal;
    if (!arg.variable.empty()) {
      Variable* variable = findVariable(arg.variable);
      if (variable == nullptr) return false;
      value = variable->value;
    }
    DbStatus status =
        param.isArray ? DbStatus::error(zqdb::kValueError, "a table argument") : value.convertTo(param.type, out);
    if (status.ok()) return true;
    pending_.push_back(notice(kMsgBadValue, kSeverityUserError,
                              "Argument " + std::to_string(i + 1) + " (" + param.name + "): " + status.text,
                              procedure.name));
    return false;
  }

  // The OUTPUT variables take back what the procedure left in their
  // parameters and go to the caller as one row, in argument order.
  void returnOutputs(const zqdb::RoutineDef& procedure, const std::vector<ExecuteArg>& given,
                     const std::vector<zqdb::RoutineArg>& args) {
    BatchResult outputs;
    outputs.type = CS_PARAM_RESULT;
    std::vector<DbValue> row;
    for (size_t i = 0; i < given.size(); ++i) {
      if (!given[i].output) continue;
      // A named variable was already found by argumentValue before the call, so this lookup does
      // not create it.
      Variable& variable = variables_[given[i].variable];
      // An input parameter cannot have changed, so its variable keeps its value, yet it still
      // takes its place in the row.
      if (procedure.params[i].mode != zqdb::ParamMode::In) {
        // The value must fit the variable again: "abcdef" comes back to a varchar(4) as "abcd". If
        // it does not convert, the variable and the row keep the old value, and a message goes
        // ahead of the row.
        DbStatus status = toVariableType(variable.type, args[i].value, &variable.value);
        if (!status.ok()) {
          pending_.push_back(
              notice(kMsgBadValue, kSeverityUserError, "@" + given[i].variable + ": " + status.text, procedure.name));
        }
      }
      outputs.columns.push_back(describeVariable(given[i].variable, variable.type));
      row.push_back(variable.value);
    }
    if (outputs.columns.empty()) return;
    outputs.rows.push_back(std::move(row));
    push(std::move(outputs));
  }

  CtConnection& connection_;
  zqdb::DbConnection& session_;
  std::map<std::string, Variable> variables_;
  // Messages not yet attached to a result; push empties it.
  std::vector<ServerNotice> pending_;
  std::vector<BatchResult> results_;
};

}  // namespace

// Maps an engine column to the client's type. The engine's size is the starting maximum length,
// replaced where the client type has a fixed size. A type without a case of its own is sent as
// varchar.
ResultColumn describeServerColumn(const zqdb::DbColumn& column) {
  ResultColumn described;
  described.name = column.name;
  described.nullable = column.nullable;
  described.maxlength = column.size;
  switch (column.type) {
    case zqdb::kColumnChar:
      described.datatype = CS_CHAR_TYPE;
      break;
    case zqdb::kColumnNumber:
      // The scale decides: a number with scale 2 is described as an 8-byte float, one with scale 0
      // or below as a 4-byte integer. Precision and scale are passed on in both cases.
      if (column.scale > 0) {
        described.datatype = CS_FLOAT_TYPE, described.maxlength = sizeof(double);
      } else {
        described.datatype = CS_INT_TYPE, described.maxlength = 4;
      }
      described.precision = column.precision, described.scale = column.scale;
      break;
    case zqdb::kColumnLong:
      described.datatype = CS_TEXT_TYPE;
      break;
    case zqdb::kColumnDate:
      described.datatype = CS_DATETIME_TYPE, described.maxlength = sizeof(CtDateTime);
      break;
    case zqdb::kColumnRaw:
      described.datatype = CS_VARBINARY_TYPE;
      break;
    case zqdb::kColumnLongRaw:
      described.datatype = CS_IMAGE_TYPE;
      break;
    default:
      described.datatype = CS_VARCHAR_TYPE;
      break;
  }
  return described;
}

// Each call makes a fresh Runner, so a variable declared in one batch is unknown in the next.
std::vector<BatchResult> runBatch(CtConnection& connection, std::string_view text) {
  return Runner(connection).run(text);
}

}  // namespace zqct
