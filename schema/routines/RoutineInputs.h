// The input arguments of a schema routine, checked before they reach a
// statement: ids must be 32-bit integers and names must fit their columns.
// Every value goes to the statement as a bound parameter, never as text.
#ifndef ZQ_SCHEMA_ROUTINES_ROUTINEINPUTS_H_
#define ZQ_SCHEMA_ROUTINES_ROUTINEINPUTS_H_

#include <cstddef>
#include <vector>

#include "platform/dbserver/DbValue.h"
#include "platform/dbserver/Routine.h"
#include "platform/dbserver/RoutineCall.h"

namespace zqschema {

// Results of the schema's routines (the :rc of a block).
constexpr int kRoutineOk = 0;
constexpr int kRoutineNoData = 1403;  // nothing stored under the key given

// Longest name of the format-definition tables.
constexpr size_t kMaxNameLength = 32;

enum class InputKind {
  Id,    // a 32-bit integer; NULL is refused
  Name,  // a text of at most kMaxNameLength characters; NULL matches nothing
};

struct RoutineInput {
  const char* name;  // the parameter's name, upper case
  InputKind kind;
};

// The in parameter that declares an input.
zqdb::RoutineParam inputParam(const RoutineInput& input);

// Reads the first inputs.size() arguments of the call into statement
// parameters. An invalid argument raises kValueError on the call and gives
// false.
bool readRoutineInputs(zqdb::RoutineCall& call, const std::vector<RoutineInput>& inputs,
                       std::vector<zqdb::DbValue>* params);

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_ROUTINEINPUTS_H_
