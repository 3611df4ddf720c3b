// A user-exit library built apart from the shipped one: "UE_Long" gives 42,
// "UE_Double" gives 1.5, "UE_Fail" fails with status 5 and a message; each
// has a clean-up routine. Unknown names get an exit that fails with status 1.
#include <cstring>

#include "userexit/ZQUserExit.h"

namespace {

ZQExitRet longExit(const DbmsSession&, const ZQParsedFields&) { return ZQExitRet::fromLong(42, 0); }

ZQExitRet doubleExit(const DbmsSession&, const ZQParsedFields&) { return ZQExitRet::fromDouble(1.5, 0); }

ZQExitRet failingExit(const DbmsSession&, const ZQParsedFields&) {
  ZQExitRet result(nullptr, 0, 0);
  result.setError(5, "replacement exit failed");
  return result;
}

long cleanup() { return 0; }

struct NamedExit {
  const char* name;
  ZQExitRoutine routine;
};

constexpr NamedExit kExits[] = {{"UE_Long", longExit}, {"UE_Double", doubleExit}, {"UE_Fail", failingExit}};

ZQExitRet unknownExit(const DbmsSession&, const ZQParsedFields&) { return ZQExitRet(nullptr, 0, 0); }

}  // namespace

extern "C" ZQ_USEREXIT_API void DllZQGetUserExitFuncPtrs(char* routineName, ZQExitRoutine& exitRoutine,
                                                         ZQExitCleanupRoutine& cleanupRoutine) {
  exitRoutine = unknownExit;
  cleanupRoutine = nullptr;
  if (routineName == nullptr) return;
  for (const NamedExit& candidate : kExits) {
    if (std::strcmp(routineName, candidate.name) == 0) {
      exitRoutine = candidate.routine;
      cleanupRoutine = cleanup;
    }
  }
}
