/*
 * Forwards calls to the stored routines of one named exit, which setRoutines can swap while the
 * entry keeps its name.
 */
#include "formatter/src/controls/UserExitEntry.h"

UserExitEntry::UserExitEntry(const char* name, ZQExitRoutine exitRoutine, ZQExitCleanupRoutine cleanupRoutine)
    : name_(name != nullptr ? name : ""), exit_(exitRoutine), cleanup_(cleanupRoutine) {}

ZQExitRet UserExitEntry::callExit(const DbmsSession& session, const ZQParsedFields& fields) const {
  // The exit routine must not be null, as it is called unchecked; only the clean-up routine is
  // optional.
  const ZQExitRet returned = exit_(session, fields);
  return ZQExitRet(returned);
}

long UserExitEntry::callCleanup() const { return cleanup_ != nullptr ? cleanup_() : 0; }

void UserExitEntry::setRoutines(ZQExitRoutine exitRoutine, ZQExitCleanupRoutine cleanupRoutine) {
  exit_ = exitRoutine;
  cleanup_ = cleanupRoutine;
}
