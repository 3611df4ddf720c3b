// ZQPermLookups: the ids the permission store has looked up once and takes
// again instead of asking the tables: those of the component types and of
// the participants. A store keeps them for its own life, or in the one its
// caller hands it for as long as the caller keeps that (rule management: one
// manager call). Neither id changes under a caller: nothing here alters a
// component type or removes a participant, and only ids found are kept.
// Permission rows are never kept, so every check reads them again and sees
// what another session has committed.
#ifndef ZQ_RULES_RMGR_PERM_ZQPERMLOOKUPS_H_
#define ZQ_RULES_RMGR_PERM_ZQPERMLOOKUPS_H_

#include <functional>
#include <map>
#include <string>

struct ZQPermLookups {
  // By component type; filled with every row of the type table at once.
  std::map<std::string, int, std::less<>> hierarchyIds;
  // By participant name; the current user's apart, 0 until found.
  std::map<std::string, int, std::less<>> participantIds;
  int currentUserId = 0;

  void clear() {
    hierarchyIds.clear();
    participantIds.clear();
    currentUserId = 0;
  }
};

#endif  // ZQ_RULES_RMGR_PERM_ZQPERMLOOKUPS_H_
