// Reads the input fields of one flat input format from the format-definition
// schema (ZQF_GET_INFIELDS, with ZQF_USER_TYPE and ZQF_NAME_VAL for fields
// of user-defined types) and makes sure the date/time pattern cache holds
// the pattern of every field's data type and attribute.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORAINPUTFIELDLOADER_H_
#define ZQ_FORMATTER_SRC_LOADER_ORAINPUTFIELDLOADER_H_

#include "formatter/src/loader/FormatDbLoader.h"

class DbmsSession;
class InputFieldArray;

// Fills the target with one record per stored field, in the stored order,
// and stores in *lengthFieldIndex the index of the last field of field type
// 5 (the repeat count). 1 when all fields are loaded (loaded flag 1);
// 0 otherwise. A format without fields, or a pattern that cannot be read,
// also sets the loaded flag to 0; records filled before a failure stay.
int oraLoadInputFields(InputFieldArray* target, int* lengthFieldIndex, DbmsSession* session, int formatId);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORAINPUTFIELDLOADER_H_
