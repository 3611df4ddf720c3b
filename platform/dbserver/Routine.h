// A stored routine: a C++ function registered with the server under a name,
// with typed, named parameters. The block form (BEGIN :rc := NAME(...); END;)
// matches arguments to parameters by position, a procedure form by name;
// both reach the same body through a RoutineCall.
#ifndef ZQ_PLATFORM_DBSERVER_ROUTINE_H_
#define ZQ_PLATFORM_DBSERVER_ROUTINE_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/dbserver/DbValue.h"

namespace zqdb {

class RoutineCall;

enum class ParamMode { In, Out, InOut };

struct RoutineParam {
  std::string name;               // upper case, without a prefix
  DbType type = DbType::Integer;  // Integer, Real, Text, Bytes or Date
  ParamMode mode = ParamMode::In;
  bool isArray = false;  // a table of rows (one call fills all of them)
};

// The body returns the routine's integer result; it reports a failure with
// RoutineCall::raise.
using RoutineBody = std::function<int(RoutineCall&)>;

struct RoutineDef {
  std::string name;  // upper case: "PKG.NAME" or "NAME"
  std::vector<RoutineParam> params;
  RoutineBody body;
  // The body may leave writes pending on its session from one call to the
  // next (DbConnection::holdWrites). Its own statements run without what is
  // pending being written first, so it must read the rows those writes
  // change only from where it holds them, and call no other routine.
  bool holdsWrites = false;
  // A call is one unit, undone whole when it fails, through a savepoint set
  // around it. A body that makes at most one write that a failure must undo
  // needs none: the engine undoes a failed statement by itself. Such a
  // routine sets this, and its body calls RoutineCall::makeUnit before the
  // first write of a call that may make more. It takes no array argument,
  // whose rows are checked after the body.
  bool unitOnRequest = false;
  // The body writes. A call that begins the session's transaction then
  // takes the write lock before the body reads anything, waiting for it up
  // to the busy time-out (DbConnection::beginStatement); a body that read
  // first would be refused at once when another session holds the lock.
  bool writes = false;
  // The body's writes free room (a get): a call is not held to the disk
  // reserve, which is kept for it (DbConnection::roomToAdd).
  bool frees = false;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_ROUTINE_H_
