// Reads the layout pattern of a date/time data type and attribute from the
// format-definition schema (ZQF_GET_CSTM_DT).
#ifndef ZQ_FORMATTER_SRC_LOADER_ORADATETIMEDESC_H_
#define ZQ_FORMATTER_SRC_LOADER_ORADATETIMEDESC_H_

class DbmsSession;

// The pattern text goes into the first 32 bytes of buffer, without a
// terminator and zero-filled after the text; the caller ends it at 32 and
// trims it. Types 27, 28 and 29 are read from the default date/time
// patterns, every other type from the custom ones. Returns 1 when the call
// ran and the function returned 0; 0 otherwise and at once when *capacity is
// below 32.
int oraGetDateTimeDesc(DbmsSession* session, int dataAttrId, int dataTypeId, int* capacity, char* buffer);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORADATETIMEDESC_H_
