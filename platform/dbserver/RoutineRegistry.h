// The stored routines a process's servers can run, by name. The schema's
// routines and a test's own are added at start-up; look-up ignores letter case.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/dbserver/Routine.h"

namespace zqdb {

class RoutineRegistry {
 public:
  // The process-wide registry that sessions consult.
  static RoutineRegistry& global();

  // Adds or replaces a routine; the name is kept in upper case. Refuses
  // (false) a routine without a name or body, or with an unnamed parameter.
  bool add(RoutineDef routine);
  bool remove(std::string_view name);
  const RoutineDef* find(std::string_view name) const;

 private:
  std::map<std::string, RoutineDef> routines_;
};

}  // namespace zqdb
