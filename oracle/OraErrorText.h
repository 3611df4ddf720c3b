// The error the database layer reports after a failed call on a logon or its
// cursor: shared by the session and the statement objects so both word the
// session's error records alike.
#ifndef ZQ_ORACLE_ORAERRORTEXT_H_
#define ZQ_ORACLE_ORAERRORTEXT_H_

#include <string>

#include "platform/oci/oci.h"

struct OraErrorText {
  int code = 0;         // the logon area's return code, else the cursor's
  std::string message;  // the error-message text, whole, then any parse error offset
};

// Reads the last error of the logon (or, when that holds none, of the cursor);
// either may be null.
OraErrorText oraLastErrorText(OciLogon* logon, OciCursor* cursor);

class DbmsSession;

// After a loader's call on an Oracle session's cursor failed: when the logon
// or its cursor holds a database error (a missing stored routine, a refused
// statement), it becomes the session's one error record and a log line, so
// the cause behind the loader's own error number can be seen. Nothing when
// the call failed without a database error (a definition that is not
// stored) or the session has no native handle.
void oraRecordFailedCall(DbmsSession* session, const char* file, int line);

#endif  // ZQ_ORACLE_ORAERRORTEXT_H_
