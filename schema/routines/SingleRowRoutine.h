// A routine that reads one definition by its key into scalar out values:
// the block form "BEGIN :rc := NAME( inputs..., outputs... ); END;".
// It answers kRoutineOk when the row exists and kRoutineNoData when none does.
#ifndef ZQ_SCHEMA_ROUTINES_SINGLEROWROUTINE_H_
#define ZQ_SCHEMA_ROUTINES_SINGLEROWROUTINE_H_

#include <string>
#include <vector>

#include "platform/dbserver/DbValue.h"
#include "platform/dbserver/Routine.h"
#include "schema/routines/DefinitionColumns.h"
#include "schema/routines/RoutineInputs.h"

namespace zqschema {

struct SingleRowSpec {
  std::string name;
  std::vector<RoutineInput> inputs;       // the first parameters, in order
  std::vector<DefinitionColumn> outputs;  // the parameters after them
  std::string query;                      // one placeholder per input, in order
  // What the outputs become when no row matches; empty leaves them NULL, so
  // that a caller's variables keep what they held.
  std::vector<zqdb::DbValue> notFound;
};

// The routine that a SingleRowSpec describes. outputPlaces, when given, says where each output
// stands among the parameters after the inputs (a procedure form that sends
// them in another order than the block form); empty: in column order.
zqdb::RoutineDef singleRowRoutine(const SingleRowSpec& spec, std::vector<size_t> outputPlaces = {});

// Runs query (at most one row may match) and converts its row by columns into
// *values. kRoutineOk when the row was read; kRoutineNoData when none matches
// or when reading failed, which is then raised on the call (naming routine).
int readDefinitionRow(zqdb::RoutineCall& call, const std::string& routine, const std::string& query,
                      const std::vector<zqdb::DbValue>& params, const std::vector<DefinitionColumn>& columns,
                      std::vector<zqdb::DbValue>* values);

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_SINGLEROWROUTINE_H_
