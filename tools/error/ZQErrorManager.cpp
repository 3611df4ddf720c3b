/*
 * Maps the severity to a skeleton name and passes the error's brief text to the alert sink.
 */
#include "tools/error/ZQErrorManager.h"

#include <cassert>

#include "tools/error/ZQAlert.h"
#include "tools/error/ZQError.h"

const char* ZQErrorManager::skeletonName(int severity) {
  switch (severity) {
    case 0:
      return nullptr;
    case 1:
      return "InfoSkel";
    case 2:
      return "WarnSkel";
    case 3:
      return "EngrSkel";
    default:
      return "CritSkel";
  }
}

int ZQErrorManager::handle(const ZQError* error, const char* extra) {
  assert(error != nullptr);
  // With NDEBUG the assert is gone, and a null error just returns 0.
  if (error == nullptr) return 0;
  const char* skeleton = skeletonName(error->severity());
  if (skeleton == nullptr) return 0;

  // Virtual call: a ZQDBError supplies its longer line here.
  ZQString message = error->briefText();
  if (extra != nullptr) message += extra;
  const char* component = error->originator();
  // The message is an argument, never a format: a '%' in it stays literal.
  ZQAlert::alert(skeleton, component != nullptr ? component : "", "%s", message.data());
  return 0;
}
