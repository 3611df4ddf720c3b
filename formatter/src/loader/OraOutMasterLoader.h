// Reads one output-master control by name (ZQF_GET_OUT_MSTR) into an output
// field definition and lists it under that name with the formatter: the
// output mapping needs it when the formatter's rules name a control that no
// loaded output field brought in.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORAOUTMASTERLOADER_H_
#define ZQ_FORMATTER_SRC_LOADER_ORAOUTMASTERLOADER_H_

class DbmsSession;
class Formatter;
class OutputFieldDef;

// 1 when the master was read, the definition set (field id 0, name "",
// access mode 0, subscript 0, input field id 0) and the name is listed with
// the formatter (a name listed already keeps its first definition); 0 on any
// failure, the definition then not listed. A name over 31 characters, a
// block that fails or leaves :rc other than 0, a user type without exactly
// one ZQF_USER_TYPE row and a literal length beyond its text all fail.
int oraGetOutMaster(DbmsSession* session, Formatter* formatter, const char* controlName, OutputFieldDef* definition);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORAOUTMASTERLOADER_H_
