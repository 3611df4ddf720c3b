// The one way into the format-definition schema. The formatter engine never
// talks to the database itself: each kind of object is read through one of
// these functions, which checks the session, holds the session's mutex for
// the whole read (the loader owns the session's one cursor meanwhile) and
// calls the loader that the build has for the session's DBMS type
// (FormatDbLoader.h).
//
// Results: 1 success, 0 failure; 0 also for a null session, a session
// without a usable mutex and, except for fmtDbGetFormatId (-1), a session of
// a type the build reads no formats from. Loads nest on one thread (an
// output field's controls are loaded through here while its format's load
// holds the lock), so a mutex put in place of the no-op one must admit its
// holder again.
#ifndef ZQ_FORMATTER_SRC_LOADER_FORMATLOADER_H_
#define ZQ_FORMATTER_SRC_LOADER_FORMATLOADER_H_

class CompoundInputFormat;
class CompoundOutputFormat;
class ControlItemList;
class ControlTypeTable;
class DbmsSession;
class FlatInputFormat;
class FlatOutputFormat;
class FormatList;
class Formatter;
class OutputFieldDef;
class SubstitutionPairList;

// Resolves a format name for a direction (inputInd 1 input, 0 output) to its
// id and compound indicator (0 flat, 1 ordinal, 2 tagged, 3 alternative).
// A name the schema does not know gives 0.
int fmtDbGetFormatId(DbmsSession* session, const char* name, int inputInd, int* formatId, int* compoundInd);

// Fills a flat input format; its loaded flag ends 1 on success, else 0.
int fmtDbLoadInFlat(FlatInputFormat* format, DbmsSession* session);

// Fills a flat output format with its fields, listing each under its
// output-master name with the formatter; its loaded flag ends 1 on success,
// else 0.
int fmtDbLoadOutFlat(Formatter* formatter, FlatOutputFormat* format, DbmsSession* session);

// Fills a compound format with its components and loads every component
// format not loaded yet; new component formats are added to the container's
// list. The loaded flag ends 1 on success.
int fmtDbLoadInCompound(CompoundInputFormat* format, DbmsSession* session, FormatList* formats);
int fmtDbLoadOutCompound(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session, FormatList* formats);

// Output-master control `controlName` into definition, which is then listed
// under that name in the formatter's output-control list (a name already
// listed keeps its first definition).
int fmtDbGetOutMaster(DbmsSession* session, Formatter* formatter, const char* controlName, OutputFieldDef* definition);

// Output controls, with the arguments and results of the database type's
// control readers.
int fmtDbGetAllControlDescs(DbmsSession* session, ControlTypeTable* table);
int fmtDbGetControlType(DbmsSession* session, int controlId, int* controlType);
int fmtDbGetCollectionItems(DbmsSession* session, int controlId, ControlItemList* items, char* controlName);
int fmtDbGetExit(DbmsSession* session, int controlId, char* exitRoutine, char* controlName);
int fmtDbGetSubstitutions(DbmsSession* session, int controlId, SubstitutionPairList* pairs, char* controlName);
int fmtDbGetDefault(DbmsSession* session, int controlId, int* valueLength, char* value, char* controlName);
int fmtDbGetSubstring(DbmsSession* session, int controlId, char* padCharacter, int* start, int* length,
                      char* controlName);
int fmtDbGetFix(DbmsSession* session, int controlId, int* valueLength, char* value, int* placeId, int* nullActionInd,
                char* controlName);
int fmtDbGetLength(DbmsSession* session, int controlId, int* literalLength, char* literal, int* dataLength,
                   char* controlName);
int fmtDbGetCase(DbmsSession* session, int controlId, int* caseId, char* controlName);
int fmtDbGetMathExp(DbmsSession* session, int controlId, int* precision, int* roundingMode, char* expression,
                    char* controlName);
int fmtDbGetJustify(DbmsSession* session, int controlId, int* justifyId, char* controlName);
int fmtDbGetTrim(DbmsSession* session, int controlId, char* trimCharacter, int* trimId, char* controlName);

#endif  // ZQ_FORMATTER_SRC_LOADER_FORMATLOADER_H_
