// The library objects behind the object-library control's handles, one
// class per kind.
#ifndef ZQ_TESTTOOL_CONTROL_LIBRARYOBJECTS_H_
#define ZQ_TESTTOOL_CONTROL_LIBRARYOBJECTS_H_

#include <cstdint>
#include <vector>

#include "interface/ZQDbms.h"
#include "interface/ZQFormatter.h"
#include "interface/ZQQueue.h"
#include "interface/ZQRule.h"
#include "testtool/core/HandleTable.h"

// The tool never releases a session while it runs; the session goes with
// its handle when the table goes at the end.
struct SessionObject : LibraryObject<HandleKind::kSession> {
  ~SessionObject() override;
  DbmsSession* dbmsSession() override;
  ZQDbms dbms;
};

// The formatter, and the handles of the results it handed out (parsed
// messages and output groups): 32-bit numbers for the engine's pointers,
// forgotten together with the results themselves.
struct FormatterObject : LibraryObject<HandleKind::kFormatter> {
  int32_t resultHandle(void* result);
  template <class T>
  T* result(int32_t handle) const {
    if (handle <= 0 || handle > static_cast<int32_t>(results.size())) return nullptr;
    return static_cast<T*>(results[handle - 1]);
  }

  ZQFormatter formatter;
  std::vector<void*> results;
};

struct QueueObject : LibraryObject<HandleKind::kQueue> {
  ZQQueue queue;
};

struct RuleObject : LibraryObject<HandleKind::kRule> {
  ZQRule rule;
};

#endif  // ZQ_TESTTOOL_CONTROL_LIBRARYOBJECTS_H_
