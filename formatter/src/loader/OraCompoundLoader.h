// Compound formats read from the format-definition schema (ZQF_GET_CMPNT) on
// a session's one cursor: the components of the format, the format object
// of every component (found in the container's list by id, or made and
// appended there), and every component format not loaded yet, recursively.
//
// A format under load already counts as loaded, so formats that contain
// themselves, directly or through others, end the recursion. Each returns 1
// when the format and all its components are loaded, else 0; nothing is
// reported to the error manager. A failed load takes back out of the list
// what it added there, except flat formats that loaded completely, so that
// no format left in the list points at one that is gone.
#ifndef FORMATTER_SRC_ORACOMPOUNDLOADER_H_
#define FORMATTER_SRC_ORACOMPOUNDLOADER_H_

class CompoundInputFormat;
class CompoundOutputFormat;
class DbmsSession;
class FlatOutputFormat;
class FormatList;
class Formatter;

int oraLoadInCompound(CompoundInputFormat* format, DbmsSession* session, FormatList* formats);
int oraLoadOutCompound(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session,
                       FormatList* formats);
// Loads the output fields of a flat output component; the loaded flag is
// set on success and left alone otherwise.
int oraLoadOutFlatComponent(Formatter* formatter, FlatOutputFormat* format, DbmsSession* session);

#endif  // FORMATTER_SRC_ORACOMPOUNDLOADER_H_
