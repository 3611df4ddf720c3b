// The shipped user-exit library: the exit "UE_Timestamp" and, for every other
// name, an exit that reports that no such exit exists. The library keeps no
// state; every call builds a new result.
#include "userexit/ZQUserExit.h"

#include <cstring>
#include <ctime>

#include "userexit/TimeOfDayText.h"

namespace {

constexpr char kTimestampExitName[] = "UE_Timestamp";
constexpr char kNotFoundText[] = "<User Exit Not Found>";

// The local time of day as HH:MM:SS.
ZQExitRet timestampExit(const DbmsSession&, const ZQParsedFields&) {
  time_t now = time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  char text[kTimeOfDayTextLength + 1];
  formatTimeOfDay(local, text);
  return ZQExitRet(text, kTimeOfDayTextLength, 0);
}

ZQExitRet notFoundExit(const DbmsSession&, const ZQParsedFields&) {
  return ZQExitRet(kNotFoundText, sizeof kNotFoundText - 1, 0);
}

}  // namespace

extern "C" ZQ_USEREXIT_API void DllZQGetUserExitFuncPtrs(char* routineName, ZQExitRoutine& exitRoutine,
                                                         ZQExitCleanupRoutine& cleanupRoutine) {
  bool isTimestamp = routineName != nullptr && std::strcmp(routineName, kTimestampExitName) == 0;
  exitRoutine = isTimestamp ? timestampExit : notFoundExit;
  cleanupRoutine = nullptr;
}
