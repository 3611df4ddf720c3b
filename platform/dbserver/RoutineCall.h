// What a routine body sees of one call: its arguments by position or name,
// the session it runs in (for SQL and package state) and a way to fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/DbValue.h"
#include "platform/dbserver/Routine.h"

namespace zqdb {

class DbConnection;

// One argument: a scalar value, or the rows of an array parameter.
struct RoutineArg {
  DbValue value;
  std::vector<DbValue> rows;
  size_t maxRows = 0;  // rows the caller can take back (arrays)
};

class RoutineCall {
 public:
  RoutineCall(const RoutineDef& routine, DbConnection& connection, std::vector<RoutineArg>& args);

  const RoutineDef& routine() const { return routine_; }
  DbConnection& connection() { return connection_; }
  size_t argCount() const { return args_.size(); }

  // Argument i, or the argument of the named parameter (any letter case);
  // a position or name the routine does not have gives a spare argument.
  RoutineArg& arg(size_t i);
  RoutineArg& arg(std::string_view name);
  const DbValue& in(size_t i) { return arg(i).value; }
  const DbValue& in(std::string_view name) { return arg(name).value; }
  void setOut(size_t i, const DbValue& value) { arg(i).value = value; }
  void setOut(std::string_view name, const DbValue& value) { arg(name).value = value; }
  // Integer of an argument, 0 for NULL or a value that is not a number.
  int64_t inInteger(size_t i);
  int64_t inInteger(std::string_view name);

  // Fails the call with an error number and text; the first one is kept.
  void raise(int code, const std::string& detail);
  void raise(const DbStatus& status);
  const DbStatus& status() const { return status_; }

 private:
  const RoutineDef& routine_;
  DbConnection& connection_;
  std::vector<RoutineArg>& args_;
  RoutineArg spare_;
  DbStatus status_;
};

// Runs a routine on a session with arguments already converted to its
// parameters' types, as one unit: when the body raises an error or returns
// more rows for an array than it takes, its changes are undone and the error
// is returned. *result receives the body's result.
DbStatus invokeRoutine(DbConnection& connection, const RoutineDef& routine, std::vector<RoutineArg>& args, int* result);

}  // namespace zqdb
