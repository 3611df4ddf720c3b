// The stored routines of the format-definition schema that the formatter's
// loaders call, and their registration with the embedded server.
#pragma once

#include "platform/dbserver/RoutineRegistry.h"

namespace zqschema {

// Adds (or replaces) every format-definition routine in the registry; the
// sessions of a process consult RoutineRegistry::global(). Safe to call more
// than once. False when the registry refused one of them.
bool registerFormatSchemaRoutines(zqdb::RoutineRegistry& registry = zqdb::RoutineRegistry::global());

}  // namespace zqschema
