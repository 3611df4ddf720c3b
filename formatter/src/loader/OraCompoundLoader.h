// Compound formats read from the format-definition schema (ZQF_GET_CMPNT) on
// a session's one cursor, loaded as CompoundLoad.h describes. Each returns 1
// when the format and all its components are loaded, else 0; nothing is
// reported to the error manager.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORACOMPOUNDLOADER_H_
#define ZQ_FORMATTER_SRC_LOADER_ORACOMPOUNDLOADER_H_

class CompoundInputFormat;
class CompoundOutputFormat;
class DbmsSession;
class FlatOutputFormat;
class FormatList;
class Formatter;

int oraLoadInCompound(CompoundInputFormat* format, DbmsSession* session, FormatList* formats);
int oraLoadOutCompound(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session, FormatList* formats);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORACOMPOUNDLOADER_H_
