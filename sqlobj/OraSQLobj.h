// OraSQLobj: a statement run on an Oracle session's one cursor. Every row
// of a query is fetched and converted while the statement executes, so the
// cursor is free again when execute returns.
#ifndef ZQ_SQLOBJ_ORASQLOBJ_H_
#define ZQ_SQLOBJ_ORASQLOBJ_H_

#include "oracle/OraLogon.h"
#include "sqlobj/OraLastError.h"
#include "sqlobj/SQLobjImpl.h"

class OraSQLobj : public SQLobjImpl {
 public:
  OraSQLobj();

  // Runs the statement already parsed on the owner's linked session.
  int executeFor(SQLobjOwner* owner) override;
  int executeChecked(DbmsSession* session, const char* sql) override;
  // Parses and runs `sql`; a failure is recorded in the session. Whatever
  // the outcome, the result of an earlier execution is gone.
  int execute(DbmsSession* session, const char* sql) override;

  const OraLastError& lastError() const { return lastError_; }

 private:
  // Executes the parsed statement and fetches all its rows: the rows
  // fetched, or the rows processed for a statement without a select list;
  // -2 with the last error set when anything failed (no rows are kept then).
  int run(OraLogon* logon);
  // Describes the select list into the result's columns; false on failure.
  bool describe(OraLogon* logon);

  OraLastError lastError_;
};

#endif  // ZQ_SQLOBJ_ORASQLOBJ_H_
