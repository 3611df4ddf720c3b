// The stored routines a process's servers can run, by name. The schema's
// routines are in the process-wide registry from its first use (see
// StoredRoutines.h); a test may add its own. Look-up ignores letter case.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/dbserver/Routine.h"

namespace zqdb {

class RoutineRegistry {
 public:
  // The process-wide registry that sessions consult, holding the schema's
  // routines.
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
