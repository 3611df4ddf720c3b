// The stored routines a process's servers can run, by name. The schema's
// routines are in the process-wide registry from its first use (see
// StoredRoutines.h); a test may add its own. Look-up ignores letter case.
//
// Two name spaces: routines called as functions from an anonymous block, and
// procedures called by a language batch's execute statement. One name may be
// a routine of one shape and a procedure of another; the two never meet.
#ifndef ZQ_PLATFORM_DBSERVER_ROUTINEREGISTRY_H_
#define ZQ_PLATFORM_DBSERVER_ROUTINEREGISTRY_H_

#include <cstdint>
#include <map>
#include <memory>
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
  // (false) a routine without a name or body, with an unnamed parameter, or
  // with an array parameter and a unit made on request.
  bool add(RoutineDef routine);
  bool remove(std::string_view name);
  const RoutineDef* find(std::string_view name) const;

  // The same for procedures; the same rules for what is refused.
  bool addProcedure(RoutineDef procedure);
  bool removeProcedure(std::string_view name);
  const RoutineDef* findProcedure(std::string_view name) const;
  // The procedure held for one call: it stays whole while its body, or
  // anything else, replaces or removes it; the next look-up sees the change.
  std::shared_ptr<const RoutineDef> holdProcedure(std::string_view name) const;

  // Changes with every add and remove, and differs between registries: a
  // call parsed against one generation fits the routines as long as the
  // generation is the same.
  uint64_t generation() const { return generation_; }

 private:
  // Each routine is shared, so that a call holds it without a copy.
  using NameSpace = std::map<std::string, std::shared_ptr<const RoutineDef>>;
  static bool addTo(NameSpace& names, RoutineDef routine);
  static const std::shared_ptr<const RoutineDef>* findIn(const NameSpace& names, std::string_view name);
  void changed();

  NameSpace routines_;
  NameSpace procedures_;
  uint64_t generation_ = 0;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_ROUTINEREGISTRY_H_
