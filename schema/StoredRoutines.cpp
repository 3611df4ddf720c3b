// The schema's routines as the embedded server carries them: the
// format-definition, rules and queue routines, together.
#include "platform/dbserver/StoredRoutines.h"

#include "schema/queue_routines/QueueSchemaRoutines.h"
#include "schema/routines/FormatSchemaRoutines.h"
#include "schema/routines/RulesSchemaRoutines.h"

namespace zqdb {

bool addStoredRoutines(RoutineRegistry& registry) {
  bool formats = zqschema::registerFormatSchemaRoutines(registry);
  bool rules = zqschema::registerRulesSchemaRoutines(registry);
  bool queue = zqqschema::registerQueueSchemaRoutines(registry);
  return formats && rules && queue;
}

}  // namespace zqdb
