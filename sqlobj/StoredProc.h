// StoredProc: a call of one stored function with a fixed number of named,
// typed arguments, on any session. A thin handle over the implementation of
// the DBMS type it was made for.
//
//   StoredProc proc("ZQQ_GET", 2, kDbmsOracle);
//   proc[0].setString("QNAME", kSpArgIn, length, name, 0);
//   proc[1].setInt("COUNT", kSpArgOut, &count, 0);
//   int status = proc.execute(session);
//
// The value buffers stay the caller's and must outlive every execution. By
// default a return value other than 0 fails the call (-3); callers that
// accept any value call impl()->clearExpectedReturnValue() first.
#ifndef ZQ_SQLOBJ_STOREDPROC_H_
#define ZQ_SQLOBJ_STOREDPROC_H_

#include <cstdio>
#include <memory>

#include "sqlobj/SQLrow.h"
#include "sqlobj/SpArg.h"
#include "sqlobj/StoredProcImpl.h"

class DbmsSession;

class StoredProc {
 public:
  StoredProc(const char* name, int argCount, int dbmsType);
  StoredProc(const StoredProc&) = delete;
  StoredProc& operator=(const StoredProc&) = delete;
  virtual ~StoredProc();

  virtual void noOp();
  // The implementation's call, or 0 without implementation.
  virtual int executeChecked(DbmsSession* session);
  virtual int execute(DbmsSession* session);

  // Argument i (see SpArgList::at); without implementation a spare one.
  SpArg& operator[](int i) {
    if (impl_ == nullptr) {
      std::fprintf(stderr, "FATAL: called StoredProc::operator[](int) with null pProc.\n");
      return spareArg_;
    }
    SpArg* arg = (*impl_)[i];
    return arg != nullptr ? *arg : spareArg_;
  }
  // Row i of the result, or null; without implementation an empty spare row.
  SQLrow* GetRow(int i) {
    if (impl_ == nullptr) {
      std::fprintf(stderr, "FATAL: called StoredProc::GetRow(int) with null pProc.\n");
      return &spareRow_;
    }
    return impl_->getRow(i);
  }

  // Null when the DBMS type has no implementation.
  StoredProcImpl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<StoredProcImpl> impl_;
  SpArg spareArg_;
  SQLrow spareRow_;
};

#endif  // ZQ_SQLOBJ_STOREDPROC_H_
