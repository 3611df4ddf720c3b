// The stored routines of the queue schema that the table queue calls, and
// their registration with the embedded server:
//   ZQQ_GET_ID        (queue name in; queue id out, -1 when no queue has it)
//   ZQQ_GET_CHARSTCS  (queue id in; name, version text, total slots out)
//   ZQQ_CNT_SECTN     (queue id in; number of sections out)
//   ZQQ_GET_SECTN     (queue id, section in; size, alternate queue, section
//                     and flag out)
//   ZQQ_PUT, ZQQ_GET, ZQQ_GET_ARCH (QueuePageRoutines.h)
// The readers answer 0 when the row exists and 1403 when none does.
#ifndef ZQ_SCHEMA_QUEUE_ROUTINES_QUEUESCHEMAROUTINES_H_
#define ZQ_SCHEMA_QUEUE_ROUTINES_QUEUESCHEMAROUTINES_H_

#include "platform/dbserver/RoutineRegistry.h"

namespace zqqschema {

// Adds (or replaces) every queue routine; safe to call more than once.
// False when the registry refused one of them. The server adds them to its
// own registry (platform/dbserver/StoredRoutines.h).
bool registerQueueSchemaRoutines(zqdb::RoutineRegistry& registry);

}  // namespace zqqschema

#endif  // ZQ_SCHEMA_QUEUE_ROUTINES_QUEUESCHEMAROUTINES_H_
