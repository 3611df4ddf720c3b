// The second build opens its own database sessions (type 1); kind 2 still
// asks for a queue-manager session.
#include "interface/SessionTypes.h"

#include "sqlapi/DbmsType.h"

const SessionTypes kSessionTypes = {
    .databaseType = kDbmsSybase,
    .vandbType = kDbmsOracle,
    .queueSessionType = kDbmsSybase2,
};
