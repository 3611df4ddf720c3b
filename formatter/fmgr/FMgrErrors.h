// Error codes of the format-definition store and their texts.
#ifndef ZQ_FORMATTER_FMGR_FMGRERRORS_H_
#define ZQ_FORMATTER_FMGR_FMGRERRORS_H_

#include <string>

class DbmsSession;

enum FMgrError : int {
  kFMgrNotImplemented = -2600,
  kFMgrIncompleteArgs = -2601,
  kFMgrInconsistentArgs = -2602,
  kFMgrInternal = -2603,
  kFMgrDbError = -2604,
  kFMgrNoData = -2605,
  kFMgrDbInconsistent = -2606,
  kFMgrInvalidData = -2607,
  kFMgrInvalidDataType = -2608,
  kFMgrInvalidOperation = -2609,
  kFMgrInvalidDataAttr = -2610,
  kFMgrInvalidFieldType = -2611,
  kFMgrInvalidControlType = -2612,
  kFMgrChildNotFound = -2613,
  kFMgrInvalidTrim = -2614,
  kFMgrInvalidPlace = -2615,
  kFMgrTagValueRequired = -2619,
  kFMgrFldValueRequired = -2620,
  kFMgrTrimCharRequired = -2622,
  kFMgrFixValueRequired = -2623,
  kFMgrDefaultRequired = -2624,
  kFMgrNot32Form = -2625,
  kFMgrInvalidSubstring = -2626,
  kFMgrNoCollection = -2627,
  kFMgrDateTimeTermination = -2628,
  kFMgrYearCutoff = -2629,
};

// The constant text of a code; for -2604 only its first line.
const char* fmgrErrorText(int code);

// The text of -2604: its first line, then "text: dump\n" for each database
// error recorded on the session, as long as the whole stays within 2001
// characters.
std::string fmgrDbErrorText(DbmsSession* session);

#endif  // ZQ_FORMATTER_FMGR_FMGRERRORS_H_
