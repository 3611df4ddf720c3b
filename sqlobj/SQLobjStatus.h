// Results of the statement and stored-procedure executions: 0 or more is
// success (rows fetched or processed; 0 for a stored procedure).
#ifndef ZQ_SQLOBJ_SQLOBJSTATUS_H_
#define ZQ_SQLOBJ_SQLOBJSTATUS_H_

enum SQLobjStatus : int {
  kSQLobjReadError = -1,         // a result, fetch, describe or bind step failed, or the server failed a command
  kSQLobjDbmsError = -2,         // refused by the DBMS; an error record is in the session
  kSQLobjUnexpectedReturn = -3,  // a stored function returned another value than expected
  kSQLobjNullSession = -4,
  kSQLobjEmptyStatement = -5,  // no statement text, or a call that cannot be written
  kSQLobjUnsupported = -6,
  kSQLobjNotLoggedOn = -100,
};

#endif  // ZQ_SQLOBJ_SQLOBJSTATUS_H_
