/*
 * Turns an error number into the status a call returns. Error builds a fresh status and takes its
 * text from errorText, which searches one constant table from the top and compares codes. The
 * table is only read, so the calls share no changing state.
 */
#include "platform/dbserver/DbStatus.h"

namespace zqdb {

namespace {

struct ErrorEntry {
  int code;
  const char* text;
};

// The search compares codes and does not rely on order, so rows may stand anywhere. An error
// number of the enum without a row here would be reported as "unknown error".
const ErrorEntry kErrorTexts[] = {
    {kUniqueViolated, "unique key violated"},
    {kLockTimeout, "lock wait timed out: another session holds the resource"},
    {kDeadlock, "deadlock: the transaction conflicts with a concurrent change"},
    {kInternal, "internal server error"},
    {kNotUnderstood, "SQL statement not understood"},
    {kInvalidIdentifier, "unknown column name"},
    {kUnsupportedType, "external type not supported here"},
    {kNoSuchTable, "table or view does not exist"},
    {kFetchOutOfSequence, "fetch without an executed query"},
    {kNoStatement, "no statement parsed on the cursor"},
    {kNotInSelectList, "position is not in the select list"},
    {kNotAllBound, "not every placeholder has a bind"},
    {kNotLoggedOn, "not logged on"},
    {kTimeLimitReached, "statement ended at its time limit"},
    {kLogonDenied, "log-on denied: wrong user name or password"},
    {kInsufficientPrivileges, "insufficient privileges"},
    {kNoSuchPlaceholder, "no placeholder of that name in the statement"},
    {kNullRequired, "a NULL value for a column that requires a value"},
    {kNoData, "no data found"},
    {kNullFetched, "a fetched value is NULL and no indicator was given"},
    {kTruncated, "a fetched value was cut to the buffer"},
    {kExactFetchTooMany, "exact fetch found more rows than asked for"},
    {kValueTooLarge, "value larger than the limit"},
    {kIntegerOverflow, "value does not fit the integer buffer"},
    {kArrayBindInStatement, "array binds are accepted only by blocks"},
    {kInvalidNumber, "text is not a number"},
    {kInvalidDate, "value is not a date of the form YYYYMMDDHHMMSS"},
    {kCheckViolated, "check constraint violated"},
    {kParentMissing, "parent key not found"},
    {kValueError, "value error"},
    {kArrayTooSmall, "array bind too small for the rows returned"},
    {kBlockNotUnderstood, "block not understood"},
    {kServerUnknown, "server name does not resolve to a server"},
};

}  // namespace

const char* errorText(int code) {
  for (const ErrorEntry& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  // Success has no row in the table, so it is told apart here from a number the table lacks.
  return code == kOk ? "success" : "unknown error";
}

DbStatus DbStatus::error(int code, const std::string& detail, int parseOffset) {
  DbStatus status;
  status.code = code;
  status.text = errorText(code);
  // With the detail "12x", kInvalidNumber reads "text is not a number: 12x"; an empty detail
  // leaves no trailing colon.
  if (!detail.empty()) status.text += ": " + detail;
  status.parseOffset = parseOffset;
  return status;
}

}  // namespace zqdb
