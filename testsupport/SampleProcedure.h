// A stored procedure for tests of the procedure-calling layers:
// P (@a text in/out, @n int, @b int out) answers one row ("ab  ", NULL) in
// the columns NAME and an unnamed one, sets @b = 2 * @n, appends "!" to @a
// and returns @n - 10 as its status.
#ifndef ZQ_TESTSUPPORT_SAMPLEPROCEDURE_H_
#define ZQ_TESTSUPPORT_SAMPLEPROCEDURE_H_

#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"

namespace zqdb {

inline zqdb::RoutineDef sampleProcedureP() {
  using zqdb::DbValue;
  zqdb::RoutineDef p;
  p.name = "P";
  p.params = {{"A", zqdb::DbType::Text, zqdb::ParamMode::InOut},
              {"N", zqdb::DbType::Integer, zqdb::ParamMode::In},
              {"B", zqdb::DbType::Integer, zqdb::ParamMode::Out}};
  p.body = [](zqdb::RoutineCall& call) {
    zqdb::DbColumn named{"NAME", zqdb::kColumnVarchar, 10};
    zqdb::DbColumn unnamed{"", zqdb::kColumnNumber, 22};
    call.addResultSet({named, unnamed}).rows.push_back({DbValue::text("ab  "), DbValue::null()});
    call.setOut("B", DbValue::integer(call.inInteger("N") * 2));
    call.setOut("A", DbValue::text(call.in("A").toText() + "!"));
    return static_cast<int>(call.inInteger("N") - 10);
  };
  return p;
}

}  // namespace zqdb

#endif  // ZQ_TESTSUPPORT_SAMPLEPROCEDURE_H_
