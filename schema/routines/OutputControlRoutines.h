// The routines that read output controls: the type of every control id and
// the settings of each control kind, by control id.
#ifndef ZQ_SCHEMA_ROUTINES_OUTPUTCONTROLROUTINES_H_
#define ZQ_SCHEMA_ROUTINES_OUTPUTCONTROLROUTINES_H_

#include <vector>

#include "platform/dbserver/Routine.h"

namespace zqschema {

// ZQF_GET_CNTL, ZQF_GET_ALL_DSCR, the list packages of collections,
// substitutions and math expressions, and one routine for each kind whose
// settings are one row (ZQF_GET_DEFAULT, _FIX, _LEN, _SUBSTR, _CASE,
// _JUSTIFY, _TRIM, _EXIT).
std::vector<zqdb::RoutineDef> outputControlRoutines();

// Their procedure forms, under the same names: lists as rows with the
// control's settings as outputs; ZQF_GET_DEFAULT sends its value before
// its length.
std::vector<zqdb::RoutineDef> outputControlProcedures();

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_OUTPUTCONTROLROUTINES_H_
