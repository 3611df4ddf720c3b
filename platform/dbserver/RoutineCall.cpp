#include "platform/dbserver/RoutineCall.h"

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/SqlTokenizer.h"
#include "platform/dbserver/SqliteSupport.h"

namespace zqdb {

RoutineCall::RoutineCall(const RoutineDef& routine, DbConnection& connection,
                         std::vector<RoutineArg>& args)
    : routine_(routine), connection_(connection), args_(args) {}

RoutineArg& RoutineCall::arg(size_t i) {
  if (i < args_.size()) return args_[i];
  spare_ = RoutineArg();
  return spare_;
}

RoutineArg& RoutineCall::arg(std::string_view name) {
  std::string upper = upperCase(name);
  for (size_t i = 0; i < routine_.params.size() && i < args_.size(); ++i) {
    if (routine_.params[i].name == upper) return args_[i];
  }
  spare_ = RoutineArg();
  return spare_;
}

int64_t RoutineCall::inInteger(size_t i) {
  int64_t v = 0;
  return in(i).toInteger(&v).ok() ? v : 0;
}

int64_t RoutineCall::inInteger(std::string_view name) {
  int64_t v = 0;
  return in(name).toInteger(&v).ok() ? v : 0;
}

void RoutineCall::raise(int code, const std::string& detail) { raise(DbStatus::error(code, detail)); }

void RoutineCall::raise(const DbStatus& status) {
  if (status_.ok()) status_ = status;
}

DbStatus invokeRoutine(DbConnection& connection, const RoutineDef& routine, std::vector<RoutineArg>& args, int* result) {
  args.resize(routine.params.size());
  connection.beginStatement();
  runEngineStatement(connection.engine(), "SAVEPOINT zq_routine");
  RoutineCall call(routine, connection, args);
  connection.enterRoutine();
  *result = routine.body(call);
  connection.leaveRoutine();
  DbStatus status = call.status();
  for (size_t i = 0; status.ok() && i < routine.params.size(); ++i) {
    if (routine.params[i].isArray && args[i].rows.size() > args[i].maxRows) {
      status = DbStatus::error(kArrayTooSmall, routine.params[i].name + " has " + std::to_string(args[i].rows.size()) +
                                                   " rows, the bind takes " + std::to_string(args[i].maxRows));
    }
  }
  if (!status.ok()) runEngineStatement(connection.engine(), "ROLLBACK TO zq_routine");
  runEngineStatement(connection.engine(), "RELEASE zq_routine");
  return status;
}

}  // namespace zqdb
