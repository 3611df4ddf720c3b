// The stored routines of the format-definition schema that the formatter's
// loaders call, and their registration with the embedded server.
#ifndef ZQ_SCHEMA_ROUTINES_FORMATSCHEMAROUTINES_H_
#define ZQ_SCHEMA_ROUTINES_FORMATSCHEMAROUTINES_H_

#include "platform/dbserver/RoutineRegistry.h"

namespace zqschema {

// Adds (or replaces) every format-definition routine in the registry. Safe to
// call more than once. False when the registry refused one of them. The
// server adds them to its own registry (platform/dbserver/StoredRoutines.h).
bool registerFormatSchemaRoutines(zqdb::RoutineRegistry& registry);

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_FORMATSCHEMAROUTINES_H_
