// Terminator kinds (TERM_ID of a flat format, DATA_TERM_ID, TAG_TERM_ID and
// LEN_TERM_ID of an input control, REPEAT_TERM_ID of a component): how an
// item, a message or a run of repeats ends. The schema's routines, the
// loaders of both back-ends, the format-definition store and the engine use
// these names.
#ifndef ZQ_SCHEMA_IDS_TERMINATORIDS_H_
#define ZQ_SCHEMA_IDS_TERMINATORIDS_H_

enum TerminatorKind : int {
  kTermNone = 0,                 // the item's length; a length of 0 takes the rest
  kTermDelimiter = 1,            // the delimiter literal follows
  kTermFixedLength = 2,          // exactly the item's length
  kTermWhiteSpace = 3,           // white space follows
  kTermMinLengthDelimiter = 4,   // at least the length, then the delimiter
  kTermMinLengthWhiteSpace = 5,  // at least the length, then white space
};

#endif  // ZQ_SCHEMA_IDS_TERMINATORIDS_H_
