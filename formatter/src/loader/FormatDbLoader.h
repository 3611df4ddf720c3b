// The reads of the format-definition schema for one kind of database. Each
// build of the object library says which kinds it reads formats from
// (FormatDbLoaderFor); FormatLoader.h checks the session, holds its mutex and
// then calls these with the arguments and results described there. An entry
// a build's loader leaves null reads nothing (the load fails).
#ifndef ZQ_FORMATTER_SRC_LOADER_FORMATDBLOADER_H_
#define ZQ_FORMATTER_SRC_LOADER_FORMATDBLOADER_H_

class CompoundInputFormat;
class CompoundOutputFormat;
class ControlItemList;
class ControlTypeTable;
class DbmsSession;
class FlatInputFormat;
class Formatter;
class FormatList;
class OutputFieldArray;
class OutputFieldDef;
class SubstitutionPairList;

// Stored data type ids above this one are user-defined types, resolved to
// their native type through ZQF_USER_TYPE.
constexpr int kLastNativeDataTypeId = 1000;
// The part of a control's literal buffer that is cleared and decoded into.
constexpr int kControlLiteralSize = 128;
// The size of a math expression buffer: the joined lines and a NUL.
constexpr int kMathExpressionSize = 512;

struct FormatDbLoader {
  int (*getFormatId)(DbmsSession* session, const char* name, int inputInd, int* formatId, int* compoundInd);
  int (*loadInFlat)(FlatInputFormat* format, DbmsSession* session);
  int (*loadOutputFields)(Formatter* formatter, OutputFieldArray* target, DbmsSession* session, int formatId);
  int (*getOutMaster)(DbmsSession* session, Formatter* formatter, const char* controlName, OutputFieldDef* definition);
  int (*loadInCompound)(CompoundInputFormat* format, DbmsSession* session, FormatList* formats);
  int (*loadOutCompound)(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session, FormatList* formats);
  int (*getAllControlDescs)(DbmsSession* session, ControlTypeTable* table);
  int (*getControlType)(DbmsSession* session, int controlId, int* controlType);
  int (*getCollectionItems)(DbmsSession* session, int controlId, ControlItemList* items, char* controlName);
  int (*getExit)(DbmsSession* session, int controlId, char* exitRoutine, char* controlName);
  int (*getSubstitutions)(DbmsSession* session, int controlId, SubstitutionPairList* pairs, char* controlName);
  int (*getDefault)(DbmsSession* session, int controlId, int* valueLength, char* value, char* controlName);
  int (*getSubstring)(DbmsSession* session, int controlId, char* padCharacter, int* start, int* length,
                      char* controlName);
  int (*getFix)(DbmsSession* session, int controlId, int* valueLength, char* value, int* placeId, int* nullActionInd,
                char* controlName);
  int (*getLength)(DbmsSession* session, int controlId, int* literalLength, char* literal, int* dataLength,
                   char* controlName);
  int (*getCase)(DbmsSession* session, int controlId, int* caseId, char* controlName);
  int (*getMathExp)(DbmsSession* session, int controlId, int* precision, int* roundingMode, char* expression,
                    char* controlName);
  int (*getJustify)(DbmsSession* session, int controlId, int* justifyId, char* controlName);
  int (*getTrim)(DbmsSession* session, int controlId, char* trimCharacter, int* trimId, char* controlName);
  // After a read failed: makes the database error behind it, if any, the
  // session's error record. May be null.
  void (*recordFailedCall)(DbmsSession* session, const char* file, int line);
};

// The loader of this build for sessions of a DBMS type; null when the build
// reads no formats from them. Each build defines it in a source file of its
// own.
const FormatDbLoader* FormatDbLoaderFor(int dbmsType);

#endif  // ZQ_FORMATTER_SRC_LOADER_FORMATDBLOADER_H_
