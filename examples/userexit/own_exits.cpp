// A user's own exit library: "UE_Timestamp" gives the text "REPLACED"
// instead of the time of day; any other name gets an exit that fails.
#include <kestrix/ZQUserExit.h>

#include <cstring>

namespace {

ZQExitRet replacedTimestamp(const DbmsSession&, const ZQParsedFields&) { return ZQExitRet("REPLACED", 8, 0); }

ZQExitRet unknownExit(const DbmsSession&, const ZQParsedFields&) {
  ZQExitRet result(nullptr, 0, 0);
  result.setError(1, "no such exit in this library");
  return result;
}

}  // namespace

extern "C" ZQ_USEREXIT_API void DllZQGetUserExitFuncPtrs(char* routineName, ZQExitRoutine& exitRoutine,
                                                         ZQExitCleanupRoutine& cleanupRoutine) {
  cleanupRoutine = nullptr;
  const bool known = routineName != nullptr && std::strcmp(routineName, "UE_Timestamp") == 0;
  exitRoutine = known ? replacedTimestamp : unknownExit;
}
