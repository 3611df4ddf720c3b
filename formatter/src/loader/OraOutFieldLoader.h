// Reads the output fields of one flat output format from the
// format-definition schema (ZQF_GET_OUTFLD, with ZQF_USER_TYPE for fields of
// user-defined types): each becomes an output field definition of the
// format, loads its output controls, and is listed under its output-master
// control name in the formatter's output-control list.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORAOUTFIELDLOADER_H_
#define ZQ_FORMATTER_SRC_LOADER_ORAOUTFIELDLOADER_H_

class DbmsSession;
class Formatter;
class OutputFieldArray;

// 1 when every field is loaded (status 1); 0 otherwise. A format without
// fields, or a date/time pattern that cannot be read, also sets the status
// to 0. Definitions are listed with the formatter only once every field has
// loaded, so a failed load leaves no entry pointing into the discarded
// format; a name already listed keeps its first definition.
int oraLoadOutputFields(Formatter* formatter, OutputFieldArray* target, DbmsSession* session, int formatId);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORAOUTFIELDLOADER_H_
