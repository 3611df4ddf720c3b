// The routines that read the fields of flat output formats and the output
// master controls they are built from.
#ifndef ZQ_SCHEMA_ROUTINES_OUTPUTFIELDROUTINES_H_
#define ZQ_SCHEMA_ROUTINES_OUTPUTFIELDROUTINES_H_

#include <vector>

#include "platform/dbserver/Routine.h"

namespace zqschema {

// ZQF_GET_OUTFLD.CNT_OUTFLD / GET_OUTFLD and ZQF_GET_OUT_MSTR.
std::vector<zqdb::RoutineDef> outputFieldRoutines();

// Their procedure forms: ZQF_GET_OUTFLD (a format's fields as rows) and
// ZQF_GET_OUT_MSTR (one master as a row, with its name among the columns).
std::vector<zqdb::RoutineDef> outputFieldProcedures();

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_OUTPUTFIELDROUTINES_H_
