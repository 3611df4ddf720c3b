// The one way into the format-definition schema. The formatter engine never
// talks to the database itself: each kind of object is read through one of
// these functions, which checks the session, holds the session's mutex for
// the whole read (the loader owns the session's one cursor meanwhile) and
// calls the loader of the session's DBMS type. This build serves Oracle
// sessions (DBMS type 3) only.
//
// Results: 1 success, 0 failure; 0 also for a null session, a session
// without a usable mutex and, except for fmtDbGetFormatId (-1), a session of
// another DBMS type. Loads nest on one thread (an output field's controls
// are loaded through here while its format's load holds the lock), so a
// mutex put in place of the no-op one must admit its holder again.
#ifndef FORMATTER_SRC_FORMATLOADER_H_
#define FORMATTER_SRC_FORMATLOADER_H_

class CompoundInputFormat;
class CompoundOutputFormat;
class DbmsSession;
class FlatInputFormat;
class FlatOutputFormat;
class FormatList;
class Formatter;

// Resolves a format name for a direction (inputInd 1 input, 0 output) to its
// id and compound indicator (0 flat, 1 ordinal, 2 tagged, 3 alternative).
// A name the schema does not know gives 0.
int fmtDbGetFormatId(DbmsSession* session, const char* name, int inputInd, int* formatId, int* compoundInd);

// Fills a flat input format; its loaded flag ends 1 on success, else 0.
int fmtDbLoadInFlat(FlatInputFormat* format, DbmsSession* session);

// Output and compound formats are not read by this loader yet: after the
// session checks these fail (0), and the flat one leaves its loaded flag 0.
int fmtDbLoadOutFlat(Formatter* formatter, FlatOutputFormat* format, DbmsSession* session);
int fmtDbLoadInCompound(CompoundInputFormat* format, DbmsSession* session, FormatList* formats);
int fmtDbLoadOutCompound(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session,
                         FormatList* formats);

#endif  // FORMATTER_SRC_FORMATLOADER_H_
