// The second build runs statements and stored procedures on its database
// sessions (types 1 and 2) only; a queue-manager session runs none.
#include "sqlobj/SQLobjDispatch.h"

SQLobjImpl* InternalCreateSQLobj(int /*dbmsType*/) { return nullptr; }

StoredProcImpl* InternalCreateStoredProc(int /*dbmsType*/, const char* /*name*/, int /*argCount*/) { return nullptr; }
