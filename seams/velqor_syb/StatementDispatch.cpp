// The second build runs statements and stored procedures on its database
// sessions (types 1 and 2) only; a queue-manager session runs none.
#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLobjDispatch.h"
#include "sqlsvr/SybaseDispatch.h"

namespace {

bool isDatabase(int dbmsType) { return dbmsType == kDbmsSybase || dbmsType == kDbmsSybase2; }

}  // namespace

SQLobjImpl* InternalCreateSQLobj(int dbmsType) { return isDatabase(dbmsType) ? CreateSybaseSQLobj() : nullptr; }

StoredProcImpl* InternalCreateStoredProc(int dbmsType, const char* name, int argCount) {
  return isDatabase(dbmsType) ? CreateSybaseStoredProc(name, argCount) : nullptr;
}
