// Format identity and flat input formats, read from the format-definition
// schema on a session's one cursor (ZQF_GET_ID, ZQF_GET_FLAT_FMT and the
// input fields). Each returns 1 on success and 0 on failure and reports
// nothing: the format container raises the formatter's error.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORAFORMATLOADER_H_
#define ZQ_FORMATTER_SRC_LOADER_ORAFORMATLOADER_H_

class DbmsSession;
class FlatFormatAttributes;
class FlatInputFormat;

// Resolves a format name and direction (inputInd 1 input, 0 output) to the
// format's id and compound indicator (0 flat, 1 ordinal, 2 tagged,
// 3 alternative). A name the schema does not know fails, and the caller's
// two values are then left untouched.
int oraGetFormatId(DbmsSession* session, const char* name, int inputInd, int* formatId, int* compoundInd);

// Reads the attributes of the flat format with that id.
int oraGetFlatFormat(FlatFormatAttributes* attributes, DbmsSession* session, int formatId);

// Reads the attributes and the input fields of the format (by its id) and
// sets its loaded flag on success.
int oraLoadFlatFormat(FlatInputFormat* format, DbmsSession* session);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORAFORMATLOADER_H_
