// The stored routines a server carries. As a database server keeps its
// stored procedures, the embedded server keeps the schema's routines: the
// schema library defines this function, and each copy of the server library
// calls it once, when its first session opens a server, so no program
// registers a routine of the schema by hand.
#ifndef ZQ_PLATFORM_DBSERVER_STOREDROUTINES_H_
#define ZQ_PLATFORM_DBSERVER_STOREDROUTINES_H_

namespace zqdb {

class RoutineRegistry;

// Adds every routine of the schema to the registry; false when the registry
// refused one. Defined by the schema (schema/StoredRoutines.cpp).
bool addStoredRoutines(RoutineRegistry& registry);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_STOREDROUTINES_H_
