// OraStoredProc: a stored-function call on an Oracle session's one cursor.
//
// The call is an anonymous block that assigns the function's result to the
// placeholder :SPRetValue; inputs are written into the block as literals,
// outputs are bound to placeholders named after the arguments and copied
// back into the callers' buffers when the block returns.
#ifndef ZQ_SQLOBJ_ORASTOREDPROC_H_
#define ZQ_SQLOBJ_ORASTOREDPROC_H_

#include <string>

#include "oracle/OraLogon.h"
#include "sqlobj/OraSpArg.h"
#include "sqlobj/StoredProcImpl.h"

class OraStoredProc : public StoredProcImpl {
 public:
  // A call of `name` with `argCount` unset arguments.
  OraStoredProc(const char* name, int argCount);

  using StoredProcImpl::execute;
  // 0 on success; -2 when the DBMS refused the call, -3 when the function
  // returned another value than expected (outputs are copied back in both
  // cases), -5 when the call cannot be written (no function name, or an
  // argument whose last set failed), -100 when not logged on.
  int execute(DbmsSession* session) override;

  // The block for the arguments as they are set now.
  std::string blockText() const;

 private:
  OraSpArg* arg(int i) const { return static_cast<OraSpArg*>((*this)[i]); }
  // Binds the return value and every output; false (error recorded) on failure.
  bool bindAll(DbmsSession* session, OraLogon* logon, int* returned);
};

#endif  // ZQ_SQLOBJ_ORASTOREDPROC_H_
