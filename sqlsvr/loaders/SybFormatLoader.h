// The second back-end's loaders of the format-definition schema: each runs
// one ZQF_GET_* procedure on the session (ProcedureCall) and fills the
// formatter's definitions as the first back-end's loaders do; lists come
// back as rows, whose number is the count. Only the build's format loader
// (FormatDbLoaderFor) calls them; their arguments and results are those of
// FormatDbLoader.h. Hexadecimal values are decoded within their stored
// length, the digits received and the buffer they go to, or the load fails.
#ifndef ZQ_SQLSVR_LOADERS_SYBFORMATLOADER_H_
#define ZQ_SQLSVR_LOADERS_SYBFORMATLOADER_H_

class CompoundInputFormat;
class CompoundOutputFormat;
class ControlItemList;
class ControlTypeTable;
class DbmsSession;
class FlatInputFormat;
class FormatList;
class Formatter;
class OutputFieldArray;
class OutputFieldDef;
class SubstitutionPairList;

// An unknown name sets the format id to -1 and fails.
int sybGetFormatId(DbmsSession* session, const char* name, int inputInd, int* formatId, int* compoundInd);
int sybLoadFlatFormat(FlatInputFormat* format, DbmsSession* session);
int sybLoadOutputFields(Formatter* formatter, OutputFieldArray* target, DbmsSession* session, int formatId);
int sybGetOutMaster(DbmsSession* session, Formatter* formatter, const char* controlName, OutputFieldDef* definition);

// Compound formats as CompoundLoad.h loads them; a format without
// component rows fails, and a component format already in the list (a
// shared one) is used as it is.
int sybLoadInCompound(CompoundInputFormat* format, DbmsSession* session, FormatList* formats);
int sybLoadOutCompound(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session, FormatList* formats);

int sybGetAllControlDescs(DbmsSession* session, ControlTypeTable* table);
int sybGetControlType(DbmsSession* session, int controlId, int* controlType);
int sybGetCollectionItems(DbmsSession* session, int controlId, ControlItemList* items, char* controlName);
int sybGetExit(DbmsSession* session, int controlId, char* exitRoutine, char* controlName);
// A control without pairs loads with an empty list.
int sybGetSubstitutions(DbmsSession* session, int controlId, SubstitutionPairList* pairs, char* controlName);
int sybGetDefault(DbmsSession* session, int controlId, int* valueLength, char* value, char* controlName);
int sybGetSubstring(DbmsSession* session, int controlId, char* padCharacter, int* start, int* length,
                    char* controlName);
int sybGetFix(DbmsSession* session, int controlId, int* valueLength, char* value, int* placeId, int* nullActionInd,
              char* controlName);
int sybGetLength(DbmsSession* session, int controlId, int* literalLength, char* literal, int* dataLength,
                 char* controlName);
int sybGetCase(DbmsSession* session, int controlId, int* caseId, char* controlName);
int sybGetMathExp(DbmsSession* session, int controlId, int* precision, int* roundingMode, char* expression,
                  char* controlName);
int sybGetJustify(DbmsSession* session, int controlId, int* justifyId, char* controlName);
int sybGetTrim(DbmsSession* session, int controlId, char* trimCharacter, int* trimId, char* controlName);

#endif  // ZQ_SQLSVR_LOADERS_SYBFORMATLOADER_H_
