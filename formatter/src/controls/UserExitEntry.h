// UserExitEntry: one exit routine a formatter has looked up, with its
// clean-up routine, under the exit's name.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_USEREXITENTRY_H_
#define ZQ_FORMATTER_SRC_CONTROLS_USEREXITENTRY_H_

#include <string>

#include "userexit/ZQUserExit.h"

class UserExitEntry {
 public:
  UserExitEntry(const char* name, ZQExitRoutine exitRoutine, ZQExitCleanupRoutine cleanupRoutine);

  // Calls the exit and hands back this library's own copy of its result
  // (the exit's record is destroyed here).
  ZQExitRet callExit(const DbmsSession& session, const ZQParsedFields& fields) const;
  // The clean-up routine's result, or 0 when there is none.
  long callCleanup() const;

  void setRoutines(ZQExitRoutine exitRoutine, ZQExitCleanupRoutine cleanupRoutine);
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  ZQExitRoutine exit_;
  ZQExitCleanupRoutine cleanup_;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_USEREXITENTRY_H_
