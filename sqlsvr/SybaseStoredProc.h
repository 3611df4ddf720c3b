// A stored-procedure call of the second back-end: one generated batch that
// declares a variable per argument, assigns the input values, executes the
// procedure with its arguments and reads back the result rows, the output
// arguments and the return status, on the session's command handle.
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
  SybaseSpArg* arg(int i) const { return static_cast<SybaseSpArg*>((*this)[i]); }
};

#endif  // ZQ_SQLSVR_SYBASESTOREDPROC_H_
