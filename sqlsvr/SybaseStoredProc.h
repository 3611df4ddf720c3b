// A stored-procedure call of the second back-end, on the session's command
// handle: a procedure command that passes each argument as a parameter (an
// output as a variable of its type), or, when an argument cannot be one, one
// generated batch that declares a variable per argument, assigns the input
// values and executes the procedure with its arguments. Either reads back
// the result rows, the output arguments and the return status alike.
#ifndef ZQ_SQLSVR_SYBASESTOREDPROC_H_
#define ZQ_SQLSVR_SYBASESTOREDPROC_H_

#include <string>

#include "sqlobj/StoredProcImpl.h"
#include "sqlsvr/SybaseSpArg.h"

class SybaseStoredProc : public StoredProcImpl {
 public:
  // A call of `name` with `argCount` unset arguments.
  SybaseStoredProc(const char* name, int argCount);

  using StoredProcImpl::execute;
  // The rows read (0 when none); -100 without a command handle, -5 when the
  // call cannot be written, -2 when the batch could not be set or sent, -1
  // when a result step failed or the server failed a command, -3 when the
  // status is from -1 to -99 or not the expected one. Errors are in the
  // session's list.
  int execute(DbmsSession* session) override;

  // The batch for the arguments as they are set now.
  std::string batchText() const;

 private:
  class Results;
  bool passesAsParameters() const;
  // Sets the call on the command; false when the library refuses it.
  bool setCommand(CtCommand* command) const;
  SybaseSpArg* arg(int i) const { return static_cast<SybaseSpArg*>((*this)[i]); }
};

#endif  // ZQ_SQLSVR_SYBASESTOREDPROC_H_
