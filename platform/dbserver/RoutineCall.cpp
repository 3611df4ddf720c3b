#include "platform/dbserver/RoutineCall.h"

#include <algorithm>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/SqlTokenizer.h"

namespace zqdb {

RoutineCall::RoutineCall(const RoutineDef& routine, DbConnection& connection, std::vector<RoutineArg>& args)
    : routine_(routine), connection_(connection), args_(args) {}

RoutineArg& RoutineCall::spareArg() {
  spare_ = RoutineArg();
  return spare_;
}

RoutineArg& RoutineCall::arg(std::string_view name) {
  // Bodies mostly read and write their arguments in order: the search
  // starts after the argument found last and wraps around.
  size_t count = std::min(routine_.params.size(), args_.size());
  for (size_t n = 0; n < count; ++n) {
    size_t i = (nextByName_ + n) % count;
    if (equalsUpperCase(name, routine_.params[i].name)) {
      nextByName_ = i + 1;
      return args_[i];
    }
  }
  return spareArg();
}

int64_t RoutineCall::inInteger(size_t i) {
  int64_t v = 0;
  return in(i).toInteger(&v).ok() ? v : 0;
}

int64_t RoutineCall::inInteger(std::string_view name) {
  int64_t v = 0;
  return in(name).toInteger(&v).ok() ? v : 0;
}

void RoutineCall::makeUnit() {
  if (unit_) return;
  // Only a savepoint that was set is rolled back to or released.
  unit_ = connection_.run(EngineCommand::kSavepoint).ok();
}

void RoutineCall::raise(int code, const std::string& detail) { raise(DbStatus::error(code, detail)); }

void RoutineCall::raise(const DbStatus& status) {
  if (status_.ok()) status_ = status;
}

DbStatus RoutineCall::selectRows(std::string_view sql, const std::vector<DbValue>& params) {
  std::unique_ptr<DbStatement> statement;
  DbStatus status = connection_.prepareKept(sql, &statement);
  if (!status.ok()) return status;
  if (!statement->isQuery()) return DbStatus::error(kNotUnderstood, "not a query");
  int64_t processed = 0;
  status = statement->executeWithValues(params, &processed);
  RoutineResultSet set;
  if (status.ok()) set.columns.resize(statement->columnCount());
  for (size_t i = 0; status.ok() && i < set.columns.size(); ++i) {
    status = statement->describe(static_cast<int>(i + 1), &set.columns[i]);
  }
  while (status.ok()) {
    DbStatus fetched = statement->fetch(&set.rows.emplace_back());
    if (fetched.ok()) continue;
    set.rows.pop_back();
    if (fetched.code != kNoData) status = fetched;
    break;
  }
  connection_.keepStatement(sql, std::move(statement), status);
  if (status.ok()) resultSets_.push_back(std::move(set));
  return status;
}

RoutineResultSet& RoutineCall::addResultSet(std::vector<DbColumn> columns) {
  resultSets_.emplace_back();
  resultSets_.back().columns = std::move(columns);
  return resultSets_.back();
}

DbStatus invokeRoutine(DbConnection& connection, const RoutineDef& routine, std::vector<RoutineArg>& args, int* result,
                       std::vector<RoutineResultSet>* resultSets) {
  args.resize(routine.params.size());
  DbStatus begun = connection.beginStatement(routine.writes, routine.frees);
  if (!begun.ok()) return begun;
  // A routine that does not hold writes may read what is pending: it is
  // written before the call's savepoint, so that undoing the call keeps it.
  if (!routine.holdsWrites) {
    DbStatus written = connection.writePending();
    if (!written.ok()) return written;
  }
  RoutineCall call(routine, connection, args);
  if (!routine.unitOnRequest) call.makeUnit();
  bool outerHolds = connection.enterRoutine(routine.holdsWrites);
  *result = routine.body(call);
  connection.leaveRoutine(outerHolds);
  DbStatus status = call.status();
  for (size_t i = 0; status.ok() && i < routine.params.size(); ++i) {
    if (routine.params[i].isArray && args[i].rows.size() > args[i].maxRows) {
      status = DbStatus::error(kArrayTooSmall, routine.params[i].name + " has " + std::to_string(args[i].rows.size()) +
                                                   " rows, the bind takes " + std::to_string(args[i].maxRows));
    }
  }
  if (resultSets != nullptr) *resultSets = std::move(call.resultSets());
  if (!status.ok()) {
    // The call fails with its own status, whatever the undoing answers.
    if (call.isUnit()) (void)connection.run(EngineCommand::kRollbackToSavepoint);
    connection.forgetStatements();
    // What is pending now was held by earlier calls of a holding routine
    // (a failed call holds nothing of its own): written now that this
    // call's changes are undone. Any other routine started with nothing
    // pending, so what is pending came from calls inside it, undone with it.
    if (routine.holdsWrites) {
      DbStatus written = connection.writePending();
      if (!written.ok()) status = written;
    } else {
      connection.discardPending();
    }
  }
  // A savepoint left unreleased ends with its transaction.
  if (call.isUnit()) (void)connection.run(EngineCommand::kReleaseSavepoint);
  connection.endIdleRead();
  return status;
}

}  // namespace zqdb
