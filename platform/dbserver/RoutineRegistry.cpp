#include "platform/dbserver/RoutineRegistry.h"

#include "platform/dbserver/SqlTokenizer.h"
#include "platform/dbserver/StoredRoutines.h"

namespace zqdb {

RoutineRegistry& RoutineRegistry::global() {
  // Filled once, when the first session of this copy of the server library
  // opens a server; a copy linked into another shared library has its own.
  static RoutineRegistry registry = [] {
    RoutineRegistry stored;
    addStoredRoutines(stored);
    return stored;
  }();
  return registry;
}

bool RoutineRegistry::add(RoutineDef routine) {
  if (routine.name.empty() || !routine.body) return false;
  for (RoutineParam& param : routine.params) {
    if (param.name.empty()) return false;
    param.name = upperCase(param.name);
  }
  routine.name = upperCase(routine.name);
  std::string key = routine.name;
  routines_[key] = std::move(routine);
  return true;
}

bool RoutineRegistry::remove(std::string_view name) { return routines_.erase(upperCase(name)) > 0; }

const RoutineDef* RoutineRegistry::find(std::string_view name) const {
  auto it = routines_.find(upperCase(name));
  return it == routines_.end() ? nullptr : &it->second;
}

}  // namespace zqdb
