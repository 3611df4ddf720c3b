#include "platform/dbserver/RoutineCall.h"

#include "platform/dbserver/SqlTokenizer.h"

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

}  // namespace zqdb
