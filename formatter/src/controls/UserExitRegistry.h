// UserExitRegistry: the exit routines one formatter has used, by name.
//
// A name is looked up in the user-exit library once per formatter; after
// that the routine (even the library's not-found exit) is taken from here
// until the formatter goes. Names are ordered byte by byte as unsigned
// values, a prefix before the longer name.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_USEREXITREGISTRY_H_
#define ZQ_FORMATTER_SRC_CONTROLS_USEREXITREGISTRY_H_

#include <memory>
#include <vector>

#include "formatter/src/controls/UserExitEntry.h"

class UserExitRegistry {
 public:
  UserExitRegistry();
  UserExitRegistry(const UserExitRegistry&) = delete;
  UserExitRegistry& operator=(const UserExitRegistry&) = delete;

  // true and the entry when the name is registered; else false (out null).
  bool find(const char* name, UserExitEntry*& out) const;
  // The entry of the name: an existing one gets the new routines, else a
  // new one is added.
  UserExitEntry* add(const char* name, ZQExitRoutine exitRoutine, ZQExitCleanupRoutine cleanupRoutine);
  int count() const { return static_cast<int>(entries_.size()); }

 private:
  // Sorted by name.
  std::vector<std::unique_ptr<UserExitEntry>> entries_;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_USEREXITREGISTRY_H_
