/*
 * Adds the server's three values to the runtime error's text, on separate lines in text() and
 * comma-separated in briefText().
 */
#include "tools/error/ZQDBError.h"

ZQDBError::ZQDBError(int code, const ZQString& dbErrorNumber, const ZQString& sqlState, const ZQString& dbErrorText,
                     int line, const char* file, const char* originator, const char* info)
    : ZQRuntimeError(code, line, file, originator, info),
      dbErrorNumber_(dbErrorNumber),
      sqlState_(sqlState),
      dbErrorText_(dbErrorText) {}

ZQString ZQDBError::text() const {
  ZQString out = ZQRuntimeError::text();
  out << "\n\tSQLSTATE: " << sqlState_ << "\n\tdb specific ZQError number: " << dbErrorNumber_
      << "\n\tdb specific ZQError text: " << dbErrorText_;
  return out;
}

ZQString ZQDBError::briefText() const {
  // Starts from the full text, so the log line also names class and procedure; the qualified call
  // skips the override above.
  ZQString out = ZQRuntimeError::text();
  out << ", SQLSTATE: " << sqlState_ << ", ERRNUM: " << dbErrorNumber_ << ", ERRTEXT: " << dbErrorText_;
  return out;
}
