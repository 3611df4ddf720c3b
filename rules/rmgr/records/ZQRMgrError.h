// ZQRMgrError: the error record of the rule-management library. It keeps
// the kind of the last failure (database or application), where it came
// from, and one code per kind; the current code is the one of the current
// kind. Codes -2501 to -2564 are database failures of the rules store,
// -2600 to -2698 application failures; -2500 means no error.
#ifndef ZQ_RULES_RMGR_RECORDS_ZQRMGRERROR_H_
#define ZQ_RULES_RMGR_RECORDS_ZQRMGRERROR_H_

#include "rules/rmgr/records/ZQRMgrErrorCodes.h"

enum ZQRMgrErrorKind { kRMgrDatabaseError = 1, kRMgrApplicationError = 2 };
enum ZQRMgrErrorSource { kRMgrFromRuleManager = 1, kRMgrFromPermissions = 3, kRMgrFromOwnText = 4 };

class ZQRMgrError {
 public:
  // Kind 2, source 1, both codes -2500, no text.
  ZQRMgrError();
  ~ZQRMgrError();
  ZQRMgrError(const ZQRMgrError&) = delete;
  ZQRMgrError& operator=(const ZQRMgrError&) = delete;

  // Records a code of the kind; the code of the other kind keeps its value.
  void set(int kind, int code, int source = kRMgrFromRuleManager);
  void setDatabase(int code) { set(kRMgrDatabaseError, code); }
  void setApplication(int code) { set(kRMgrApplicationError, code); }
  // Keeps a copy of a text of its own (source 4); null forgets it.
  void setText(const char* text);

  int code() const { return kind == kRMgrDatabaseError ? databaseCode : applicationCode; }

  int kind;
  int source;
  int databaseCode;
  int applicationCode;
  char* text;  // owned; used only with source 4
};

// The text of a code of either range; null for any other code (-2500 too).
const char* rmgrCodeText(int code);

#endif  // ZQ_RULES_RMGR_RECORDS_ZQRMGRERROR_H_
