// The database build opens Oracle sessions.
#include "interface/SessionTypes.h"

#include "sqlapi/DbmsType.h"

const SessionTypes kSessionTypes = {
    .databaseType = kDbmsOracle,
    .vandbType = kDbmsSybase,
    .queueSessionType = kDbmsSybase,
};
