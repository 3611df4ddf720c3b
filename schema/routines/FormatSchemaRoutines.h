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

// The queries the routines run, each with its inputs as named placeholders
// in the order the routine takes them: for a program that reads the same
// rows from the database file itself.
namespace format_queries {
extern const char* const kFormatId;     // ZQF_GET_ID: format name, input flag
extern const char* const kFlatFormat;   // ZQF_GET_FLAT_FMT: format id
extern const char* const kComponents;   // ZQF_GET_CMPNT: format id
extern const char* const kInputFields;  // ZQF_GET_INFIELDS: format id
}  // namespace format_queries

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_FORMATSCHEMAROUTINES_H_
