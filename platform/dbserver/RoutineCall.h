// What a routine body sees of one call: its arguments by position or name,
// the session it runs in (for SQL and package state) and a way to fail.
#ifndef ZQ_PLATFORM_DBSERVER_ROUTINECALL_H_
#define ZQ_PLATFORM_DBSERVER_ROUTINECALL_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/DbStatement.h"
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

// Rows a routine hands back beside its outputs and result, with the
// description of their columns. A procedure's caller receives them in the
// order they were made; a block has no place for them and drops them.
struct RoutineResultSet {
  std::vector<DbColumn> columns;
  std::vector<std::vector<DbValue>> rows;
};

class RoutineCall {
 public:
  RoutineCall(const RoutineDef& routine, DbConnection& connection, std::vector<RoutineArg>& args);

  const RoutineDef& routine() const { return routine_; }
  DbConnection& connection() { return connection_; }
  size_t argCount() const { return args_.size(); }

  // Argument i, or the argument of the named parameter (any letter case);
  // a position or name the routine does not have gives a spare argument.
  // (By position inline: a body reads and sets its arguments by the dozen.)
  RoutineArg& arg(size_t i) { return i < args_.size() ? args_[i] : spareArg(); }
  RoutineArg& arg(std::string_view name);
  const DbValue& in(size_t i) { return arg(i).value; }
  const DbValue& in(std::string_view name) { return arg(name).value; }
  void setOut(size_t i, const DbValue& value) { arg(i).value = value; }
  void setOut(std::string_view name, const DbValue& value) { arg(name).value = value; }
  // Integer of an argument, 0 for NULL or a value that is not a number.
  int64_t inInteger(size_t i);
  int64_t inInteger(std::string_view name);

  // Makes the rest of the call one unit with what it did so far, which a
  // failure undoes whole (RoutineDef::unitOnRequest); every call of any
  // other routine is one from its start.
  void makeUnit();
  bool isUnit() const { return unit_; }

  // Fails the call with an error number and text; the first one is kept.
  void raise(int code, const std::string& detail);
  void raise(const DbStatus& status);
  const DbStatus& status() const { return status_; }

  // Runs a query of the session with parameters for its placeholders (in
  // the order of their first appearance) and hands its rows back as a result
  // set described by the query's columns. A failure adds nothing.
  DbStatus selectRows(std::string_view sql, const std::vector<DbValue>& params);
  // A result set the body fills itself.
  RoutineResultSet& addResultSet(std::vector<DbColumn> columns);
  std::vector<RoutineResultSet>& resultSets() { return resultSets_; }

 private:
  RoutineArg& spareArg();
  const RoutineDef& routine_;
  DbConnection& connection_;
  std::vector<RoutineArg>& args_;
  size_t nextByName_ = 0;  // where the next look-up by name starts
  bool unit_ = false;      // a savepoint was set for the call
  RoutineArg spare_;
  DbStatus status_;
  std::vector<RoutineResultSet> resultSets_;
};

// Runs a routine on a session with arguments already converted to its
// parameters' types, as one unit: when the body raises an error or returns
// more rows for an array than it takes, its changes are undone and the error
// is returned. *result receives the body's result and, when resultSets is
// given, the result sets the body made (also when it failed). A routine
// whose unit is made on request is undone only from where its body made it
// (RoutineDef::unitOnRequest). Writes the
// session holds pending are written first, unless the routine holds writes
// itself, and in that case after a failed call has been undone (a write
// that fails then is the call's failure, and the transaction is rolled
// back).
DbStatus invokeRoutine(DbConnection& connection, const RoutineDef& routine, std::vector<RoutineArg>& args, int* result,
                       std::vector<RoutineResultSet>* resultSets = nullptr);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_ROUTINECALL_H_
