// The stored routines of the rules schema that the rules engine's loaders
// call, and their registration with the embedded server.
#pragma once

#include "platform/dbserver/RoutineRegistry.h"

namespace zqschema {

// Adds (or replaces) ZQR_GET_APP_MSG and the count and fetch routines of the
// six list packages; the sessions of a process consult
// RoutineRegistry::global(). Safe to call more than once. False when the
// registry refused one of them.
bool registerRulesSchemaRoutines(zqdb::RoutineRegistry& registry = zqdb::RoutineRegistry::global());

}  // namespace zqschema
