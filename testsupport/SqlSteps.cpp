/*
 * Both list runners send each statement through runSql, which boils the result down to a status, a
 * row count and one text, and they name the statement in any failure.
 */
#include "testsupport/SqlSteps.h"

#include "gtest/gtest.h"

namespace zqdb {

DbStatus runSql(DbConnection& session, const std::string& sql, int64_t* rows, std::string* first) {
  std::vector<std::vector<DbValue>> result;
  DbStatus status = session.execute(sql, {}, &result, rows);
  *first = result.empty() || result[0].empty() ? "" : result[0][0].isNull() ? "NULL" : result[0][0].toText();
  return status;
}

void runSqlSteps(DbConnection& session, const std::vector<SqlStep>& steps) {
  for (const SqlStep& step : steps) {
    SCOPED_TRACE(step.sql);
    int64_t rows = -1;
    std::string first;
    DbStatus status = runSql(session, step.sql, &rows, &first);
    // A refused statement ends the list, as later steps may build on it; a wrong count or value is
    // recorded and the next step still runs.
    ASSERT_TRUE(status.ok()) << status.text;
    EXPECT_EQ(rows, step.rows);
    if (step.first != nullptr) {
      EXPECT_EQ(first, step.first);
    }
  }
}

void expectRefusals(DbConnection& session, const std::vector<SqlRefusal>& refusals) {
  for (const SqlRefusal& refusal : refusals) {
    SCOPED_TRACE(refusal.sql);
    int64_t rows = -1;
    std::string first;
    EXPECT_EQ(runSql(session, refusal.sql, &rows, &first).code, refusal.code);
  }
}

}  // namespace zqdb
