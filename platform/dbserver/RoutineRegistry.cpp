/*
 * Keeps functions and procedures in two maps that share the same add and look-up code, with names
 * folded to upper case on both sides. Each change takes a new generation number, by which a caller
 * can tell that a call it parsed earlier may no longer fit. Entries are shared pointers to
 * constant definitions, so replacing one never alters a definition that a running call holds.
 */
#include "platform/dbserver/RoutineRegistry.h"

#include <atomic>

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

void RoutineRegistry::changed() {
  // One counter for all registries, so that no two states share a number.
  static std::atomic<uint64_t> generations{0};
  // The first change in the process gets 1, so 0 is left to registries that were never changed.
  generation_ = ++generations;
}

bool RoutineRegistry::addTo(NameSpace& names, RoutineDef routine) {
  if (routine.name.empty() || !routine.body) return false;
  for (RoutineParam& param : routine.params) {
    // The row count of an array is checked after the body, when a routine with its unit on request
    // may have no savepoint to undo its writes.
    if (param.name.empty() || (param.isArray && routine.unitOnRequest)) return false;
    param.name = upperCase(param.name);
  }
  routine.name = upperCase(routine.name);
  // Copied before the move below, which empties routine.name before names[key] is evaluated.
  std::string key = routine.name;
  names[key] = std::make_shared<const RoutineDef>(std::move(routine));
  return true;
}

// The result points into the map entry and is valid only until that entry is removed.
const std::shared_ptr<const RoutineDef>* RoutineRegistry::findIn(const NameSpace& names, std::string_view name) {
  auto it = names.find(upperCase(name));
  return it == names.end() ? nullptr : &it->second;
}

// The generation moves even when the routine is then refused; that costs a needless new parse at
// most.
bool RoutineRegistry::add(RoutineDef routine) {
  changed();
  return addTo(routines_, std::move(routine));
}

bool RoutineRegistry::remove(std::string_view name) {
  changed();
  return routines_.erase(upperCase(name)) > 0;
}

// The plain pointer holds nothing: replacing or removing the routine may destroy what it points
// to.
const RoutineDef* RoutineRegistry::find(std::string_view name) const {
  const auto* found = findIn(routines_, name);
  return found != nullptr ? found->get() : nullptr;
}

bool RoutineRegistry::addProcedure(RoutineDef procedure) {
  changed();
  return addTo(procedures_, std::move(procedure));
}

bool RoutineRegistry::removeProcedure(std::string_view name) {
  changed();
  return procedures_.erase(upperCase(name)) > 0;
}

const RoutineDef* RoutineRegistry::findProcedure(std::string_view name) const {
  const auto* found = findIn(procedures_, name);
  return found != nullptr ? found->get() : nullptr;
}

// Copies the shared pointer, which keeps the definition alive after the map drops it.
std::shared_ptr<const RoutineDef> RoutineRegistry::holdProcedure(std::string_view name) const {
  const auto* found = findIn(procedures_, name);
  return found != nullptr ? *found : nullptr;
}

}  // namespace zqdb
