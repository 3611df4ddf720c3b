// The process-wide data type objects and the look-up that hands them out.
//
// One shared object per simple id (0-26) is built the first time any type is
// asked for. Packed and zoned types with decimal places are shared per
// (id, decimal places). Date/time types (27-30) come from the date/time type
// cache (DateTimeType.h), which the registry fills:
//
//   The registry relies on these declarations of DateTimeType.h:
//     DateTimeType(int id, DataType* baseType, int attributeId);
//       // adds itself to the date/time type cache, which owns it
//     int findDateTimeType(int baseTypeId, int attributeId, DateTimeType*& out);
//     void clearDateTimeTypes();
//
// Every object handed out stays owned by the registry (callers never delete
// it) and lives until the objects are released. Each formatter holder keeps
// the objects alive: retainDataTypes when it is made, releaseDataTypes when it
// goes; the objects are deleted only when no holder retains them any more, so
// a living formatter never points at a deleted type.
#ifndef ZQ_FORMATTER_SRC_TYPES_DATATYPEREGISTRY_H_
#define ZQ_FORMATTER_SRC_TYPES_DATATYPEREGISTRY_H_

class DataType;

// The shared object of a simple id. An invalid id raises kFmtBadDataType, a date/time id
// raises kFmtUnresolvedDataType; both set out to null and return 0.
int getDataType(int id, DataType*& out);
// As above; decimal places of 1 or more give ids 5-8 a type carrying them.
// Ids 27-30 raise kFmtUnresolvedDataType; every failure also raises kFmtBadDataType.
int getDataType(int id, DataType*& out, int decimalPlaces);
// Ids 27-30: the date/time type over the base type with the attribute (-1, -2,
// -3 for 27, 28, 29; the given one for 30). Other ids: the form above.
int getDataType(int id, DataType*& out, int decimalPlaces, int baseTypeId, int attributeId);
int getDataType(int id, DataType*& out, int baseTypeId, int attributeId);

// The "Ascii String" object through which conversions pass (built on demand).
DataType* conversionHub();

// Builds every missing shared object of ids 0-26.
void createDataTypes();
// One more user keeps the objects alive.
void retainDataTypes();
// One user fewer; when none is left, clears the date/time type cache and
// deletes every object. The next look-up builds them again.
void releaseDataTypes();

#endif  // ZQ_FORMATTER_SRC_TYPES_DATATYPEREGISTRY_H_
