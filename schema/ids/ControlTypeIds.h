// Output control types (CNTL_TYPE of ZQF_CNTL_DSCR): the kind of an output
// control, each kept with its settings in a table of its own. The schema's
// routines, the loaders of both back-ends, the format-definition store and
// the engine use these names; SQL texts format them in, never type them.
#ifndef ZQ_SCHEMA_IDS_CONTROLTYPEIDS_H_
#define ZQ_SCHEMA_IDS_CONTROLTYPEIDS_H_

enum ControlTypeId : int {
  kControlNone = 0,         // the reserved 'NONE' description
  kControlSubstitute = 1,   // ZQF_SUBSTITUTE
  kControlFix = 2,          // ZQF_FIX: prefix or suffix
  kControlDefault = 3,      // ZQF_DEFAULT
  kControlLength = 4,       // ZQF_LGTH
  kControlSubstring = 5,    // ZQF_SUBSTRING
  kControlCase = 6,         // ZQF_CASE
  kControlUserExit = 7,     // ZQF_EXIT
  kControlMathExp = 8,      // ZQF_MATH_EXP, ZQF_MATH_EXP_SEQ
  kControlJustify = 10,     // ZQF_JUSTIFY
  kControlCollection = 11,  // ZQF_COLL_ITEM
  kControlTrim = 12,        // ZQF_TRIM
};

#endif  // ZQ_SCHEMA_IDS_CONTROLTYPEIDS_H_
