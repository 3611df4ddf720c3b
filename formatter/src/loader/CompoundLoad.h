// Loading a compound format, whichever back-end reads its rows: the
// components of the format (read by the back-end), the format object of
// every component (found in the container's list by id, or made and
// appended there), and every component format not loaded yet, through the
// back-end's loaders of each kind, recursively.
//
// A format under load already counts as loaded, so formats that contain
// themselves, directly or through others, end the recursion. Each returns 1
// when the format and all its components are loaded, else 0. A failed load
// takes back out of the list what it added there, except flat formats that
// loaded completely, so that no format left in the list points at one that
// is gone.
#ifndef ZQ_FORMATTER_SRC_LOADER_COMPOUNDLOAD_H_
#define ZQ_FORMATTER_SRC_LOADER_COMPOUNDLOAD_H_

class CompoundInputFormat;
class CompoundOutputFormat;
class CompoundParts;
class DbmsSession;
class FlatInputFormat;
class FlatOutputFormat;
class FormatList;
class Formatter;

// What a reading of a format's components found.
enum class ComponentRead { kFailed, kEmpty, kRead };

// A back-end's readers for compound loads.
struct CompoundLoadSteps {
  // Fills parts.components() (and sizes parts.componentFormats()) from the
  // rows of the format's components.
  ComponentRead (*readComponents)(CompoundParts& parts, DbmsSession* session, int formatId);
  int (*loadInFlat)(FlatInputFormat* format, DbmsSession* session);
  // The output fields of a flat output component (loaded flag not touched).
  int (*loadOutFlatFields)(Formatter* formatter, FlatOutputFormat* format, DbmsSession* session);
};

int loadInCompoundWith(const CompoundLoadSteps& steps, CompoundInputFormat* format, DbmsSession* session,
                       FormatList* formats);
int loadOutCompoundWith(const CompoundLoadSteps& steps, Formatter* formatter, CompoundOutputFormat* format,
                        DbmsSession* session, FormatList* formats);

#endif  // ZQ_FORMATTER_SRC_LOADER_COMPOUNDLOAD_H_
