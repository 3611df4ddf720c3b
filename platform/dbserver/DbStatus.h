// Outcome of a server operation: an error number (0 for success), its text
// and, for statements the server could not parse, the offset of the fault.
#ifndef ZQ_PLATFORM_DBSERVER_DBSTATUS_H_
#define ZQ_PLATFORM_DBSERVER_DBSTATUS_H_

#include <string>

namespace zqdb {

// Error numbers the system's code tests, and the others the server reports.
enum DbErrorCode : int {
  kOk = 0,
  kUniqueViolated = 1,
  kLockTimeout = 54,
  kDeadlock = 60,
  kInternal = 600,
  kNotUnderstood = 900,
  kInvalidIdentifier = 904,
  kUnsupportedType = 932,
  kNoSuchTable = 942,
  kFetchOutOfSequence = 1002,
  kNoStatement = 1003,
  kNotInSelectList = 1007,
  kNotAllBound = 1008,
  kNotLoggedOn = 1012,
  kTimeLimitReached = 1013,
  kLogonDenied = 1017,
  kInsufficientPrivileges = 1031,
  kNoSuchPlaceholder = 1036,
  kNullRequired = 1400,
  kNoData = 1403,
  kNullFetched = 1405,
  kTruncated = 1406,
  kExactFetchTooMany = 1422,
  kValueTooLarge = 1489,
  kIntegerOverflow = 1455,
  kArrayBindInStatement = 1484,
  kInvalidNumber = 1722,
  kInvalidDate = 1858,
  kCheckViolated = 2290,
  kParentMissing = 2291,
  kValueError = 6502,
  kArrayTooSmall = 6513,
  kBlockNotUnderstood = 6550,
  kServerUnknown = 12154,
};

// The server's own text for an error number ("unknown error" for others).
const char* errorText(int code);

// A status is the outcome of the call that made it: a caller tests it or
// hands it on, and says so where dropping it is right.
struct [[nodiscard]] DbStatus {
  int code = kOk;
  std::string text;     // the number's text, with the detail of this case
  int parseOffset = 0;  // offset in the statement text of a parse fault

  bool ok() const { return code == kOk; }

  static DbStatus success() { return DbStatus{}; }
  // The number's own text, followed by ": detail" when a detail is given.
  static DbStatus error(int code, const std::string& detail = std::string(), int parseOffset = 0);
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_DBSTATUS_H_
