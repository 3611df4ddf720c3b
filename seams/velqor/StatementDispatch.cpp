// The database build runs statements and stored procedures on Oracle
// sessions only.
#include <new>

#include "sqlapi/DbmsType.h"
#include "sqlobj/OraSQLobj.h"
#include "sqlobj/OraStoredProc.h"
#include "sqlobj/SQLobjDispatch.h"

SQLobjImpl* InternalCreateSQLobj(int dbmsType) {
  return dbmsType == kDbmsOracle ? new (std::nothrow) OraSQLobj() : nullptr;
}

StoredProcImpl* InternalCreateStoredProc(int dbmsType, const char* name, int argCount) {
  return dbmsType == kDbmsOracle ? new (std::nothrow) OraStoredProc(name, argCount) : nullptr;
}
