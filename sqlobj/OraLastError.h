// OraLastError: the last error a statement object met on its cursor, kept
// until the execution reports it.
#ifndef ZQ_SQLOBJ_ORALASTERROR_H_
#define ZQ_SQLOBJ_ORALASTERROR_H_

#include <string>

#include "platform/oci/oci.h"

class OraLastError {
 public:
  OraLastError();

  // The DBMS's error of the last call: the code of the logon area, or of the
  // cursor when that is 0, its text and any parse error offset.
  void recordDbms(OciLogon* logon, OciCursor* cursor, const char* file, int line);
  // An error found by the statement object itself.
  void recordOwn(const char* code, const std::string& message, const char* file, int line);

  const char* code() const { return code_.c_str(); }
  const char* message() const { return message_.c_str(); }
  // "ORACLE" for the DBMS's errors, "SQLobj" for the object's own.
  const char* originator() const { return originator_; }
  const char* file() const { return file_.c_str(); }
  int line() const { return line_; }

 private:
  std::string code_;
  std::string message_;
  const char* originator_;
  std::string file_;
  int line_;
};

#endif  // ZQ_SQLOBJ_ORALASTERROR_H_
