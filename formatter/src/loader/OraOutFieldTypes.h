// What the loaders resolve for every definition they read: the
// native type of a user-defined data type (ZQF_USER_TYPE) and the date/time
// pattern of a data type and attribute (cached for the process).
#ifndef ZQ_FORMATTER_SRC_LOADER_ORAOUTFIELDTYPES_H_
#define ZQ_FORMATTER_SRC_LOADER_ORAOUTFIELDTYPES_H_

class DbmsSession;

// The data type of a definition: the stored id, or for a stored id above
// 1000 its native type, with the stored id kept as the user type id.
struct OutputFieldType {
  int dataTypeId = 0;
  int userTypeId = 0;
};

// Resolves a stored data type id. 1, or 0 when a user-defined type has no
// ZQF_USER_TYPE row, more than one, or the query fails.
int oraResolveOutputType(DbmsSession* session, int storedTypeId, OutputFieldType* type);

// Makes sure the date/time pattern cache holds the pattern of (dataTypeId,
// dataAttrId); an attribute of 0 needs none. 1, or 0 when it had to be read
// and could not be.
int oraCacheDateTimePattern(DbmsSession* session, int dataTypeId, int dataAttrId);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORAOUTFIELDTYPES_H_
