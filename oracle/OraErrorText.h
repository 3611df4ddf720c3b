// The error the database layer reports after a failed call on a logon or its
// cursor: shared by the session and the statement objects so both word the
// session's error records alike.
#ifndef ZQ_ORACLE_ORAERRORTEXT_H_
#define ZQ_ORACLE_ORAERRORTEXT_H_

#include <string>

#include "platform/oci/oci.h"

struct OraErrorText {
  int code = 0;          // the logon area's return code, else the cursor's
  std::string message;   // the error-message text, then any parse error offset
};

// Reads the last error of the logon (or, when that holds none, of the cursor);
// either may be null.
OraErrorText oraLastErrorText(OciLogon* logon, OciCursor* cursor);

#endif  // ZQ_ORACLE_ORAERRORTEXT_H_
