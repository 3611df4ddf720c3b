// The per-type dispatch of statement and stored-procedure objects: each
// function serves the DBMS types of the build and gives null for the others.
// Each build defines them in a source file of its own.
#ifndef ZQ_SQLOBJ_SQLOBJDISPATCH_H_
#define ZQ_SQLOBJ_SQLOBJDISPATCH_H_

class SQLobjImpl;
class StoredProcImpl;

SQLobjImpl* InternalCreateSQLobj(int dbmsType);
StoredProcImpl* InternalCreateStoredProc(int dbmsType, const char* name, int argCount);

#endif  // ZQ_SQLOBJ_SQLOBJDISPATCH_H_
