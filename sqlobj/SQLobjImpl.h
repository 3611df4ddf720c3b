// SQLobjImpl: the DBMS-specific half of a statement or stored-procedure
// object. It keeps the result of the last execution, the rows it processed
// and the bookkeeping of a stored function's return value.
#ifndef ZQ_SQLOBJ_SQLOBJIMPL_H_
#define ZQ_SQLOBJ_SQLOBJIMPL_H_

#include <optional>
#include <string>

#include "sqlobj/SQLobjStatus.h"
#include "sqlobj/SQLresult.h"

class DbmsSession;
class SQLobjOwner;

class SQLobjImpl {
 public:
  // A null name marks the object invalid. A stored function is expected to
  // return 0 until the caller clears the check.
  explicit SQLobjImpl(const char* name);
  SQLobjImpl(const SQLobjImpl&) = delete;
  SQLobjImpl& operator=(const SQLobjImpl&) = delete;
  virtual ~SQLobjImpl();

  virtual void noOp();
  // Run `sql` on the owner's linked session, or on `session`; the checked
  // form gives -4 for a null session. See SQLobjStatus.h for the results.
  virtual int executeFor(SQLobjOwner* owner) = 0;
  virtual int executeChecked(DbmsSession* session, const char* sql) = 0;
  virtual int execute(DbmsSession* session, const char* sql) = 0;
  // Hand an error to the owner or to the session.
  virtual void reportToOwner(SQLobjOwner* owner, const char* code, const char* message, const char* dbmsName,
                             const char* file, int line, int number);
  virtual void reportToSession(DbmsSession* session, const char* code, const char* message, const char* dbmsName,
                               const char* file, int line, int number);

  // Each gives the previous value.
  int clearReturnValue();
  int setReturnValue(int value);
  int setExpectedReturnValue(int value);
  int clearExpectedReturnValue();

  int returnValue() const { return returnValue_; }
  int hasReturnValue() const { return hasReturnValue_; }
  int expectedReturnValue() const { return expectedReturnValue_; }
  int checksReturnValue() const { return checkReturnValue_; }
  // Rows processed by the last execution; -1 before and during one, and
  // after a stored-procedure call.
  int rowsProcessed() const { return rowsProcessed_; }
  const char* name() const { return name_ ? name_->c_str() : nullptr; }
  int invalid() const { return invalid_; }

  SQLresult& result() { return result_; }
  // Row i of the last result, or null.
  SQLrow* getRow(int i) { return result_.row(i); }

 protected:
  void setRowsProcessed(int rows) { rowsProcessed_ = rows; }

 private:
  SQLresult result_;
  std::optional<std::string> name_;
  int rowsProcessed_;
  int returnValue_;
  int hasReturnValue_;
  int expectedReturnValue_;
  int checkReturnValue_;
  int invalid_;
};

#endif  // ZQ_SQLOBJ_SQLOBJIMPL_H_
