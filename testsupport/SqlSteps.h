// Table tests as lists of statements: each statement run on a connection,
// with the rows it must process (or fetch) and the first value it must give,
// or the code with which the server must refuse it.
#ifndef ZQ_TESTSUPPORT_SQLSTEPS_H_
#define ZQ_TESTSUPPORT_SQLSTEPS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"

namespace zqdb {

struct SqlStep {
  const char* sql;
  int64_t rows;       // processed by DML, fetched by a query
  const char* first;  // first value of a query, "NULL" for none; nullptr: not checked
};

struct SqlRefusal {
  std::string sql;
  int code;
};

// Runs a statement: the rows processed (or fetched) and the first value as
// text ("NULL" for a null, "" when there is none).
DbStatus runSql(DbConnection& session, const std::string& sql, int64_t* rows, std::string* first);

// Runs the steps in order, stopping at the first that fails.
void runSqlSteps(DbConnection& session, const std::vector<SqlStep>& steps);

// Runs each statement and checks the code with which it is refused.
void expectRefusals(DbConnection& session, const std::vector<SqlRefusal>& refusals);

}  // namespace zqdb

#endif  // ZQ_TESTSUPPORT_SQLSTEPS_H_
