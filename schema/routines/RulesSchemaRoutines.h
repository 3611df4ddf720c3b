// The stored routines of the rules schema that the rules engine's loaders
// call, and their registration with the embedded server.
#ifndef ZQ_SCHEMA_ROUTINES_RULESSCHEMAROUTINES_H_
#define ZQ_SCHEMA_ROUTINES_RULESSCHEMAROUTINES_H_

#include "platform/dbserver/RoutineRegistry.h"

namespace zqschema {

// Adds (or replaces) ZQR_GET_APP_MSG and the count and fetch routines of the
// six list packages. Safe to call more than once. False when the registry
// refused one of them. The server adds them to its own registry
// (platform/dbserver/StoredRoutines.h).
bool registerRulesSchemaRoutines(zqdb::RoutineRegistry& registry);

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_RULESSCHEMAROUTINES_H_
