// StoredProcImpl: the DBMS-specific half of a stored-function call: the
// function's name (the object's name) and its arguments. The plain
// statement forms of the statement object are not supported here (-6).
#ifndef ZQ_SQLOBJ_STOREDPROCIMPL_H_
#define ZQ_SQLOBJ_STOREDPROCIMPL_H_

#include "sqlobj/SQLobjImpl.h"
#include "sqlobj/SpArgList.h"

class StoredProcImpl : public SQLobjImpl {
 public:
  explicit StoredProcImpl(const char* name);

  int executeFor(SQLobjOwner* owner) override;
  int executeChecked(DbmsSession* session, const char* sql) override;
  int execute(DbmsSession* session, const char* sql) override;
  // Calls the function on the session; the checked form gives -4 for a
  // null session. See SQLobjStatus.h for the results.
  virtual int executeChecked(DbmsSession* session);
  virtual int execute(DbmsSession* session) = 0;

  int argCount() const { return args_.count(); }
  SpArg* operator[](int i) const { return args_.at(i); }

 protected:
  SpArgList& args() { return args_; }
  // Records why the call cannot be written (no name, or an argument whose
  // last set failed) as error -5 of the session; false when it can.
  bool refuseUnwritableCall(DbmsSession* session) const;

 private:
  SpArgList args_;
};

#endif  // ZQ_SQLOBJ_STOREDPROCIMPL_H_
