// ZQPermKey: the key of a permission component, four named levels in order:
// 1 the component itself ("Rule" or "Subscription" with its name),
// 2 "MessageType", 3 "ApplicationGroup", 4 "Node" (the node name).
#ifndef ZQ_RULES_RMGR_PERM_ZQPERMKEY_H_
#define ZQ_RULES_RMGR_PERM_ZQPERMKEY_H_

#include "tools/templates/ZQctypArray.h"

inline constexpr const char* kZQPermTypeRule = "Rule";
inline constexpr const char* kZQPermTypeSubscription = "Subscription";
inline constexpr const char* kZQPermTypeMessageType = "MessageType";
inline constexpr const char* kZQPermTypeApplicationGroup = "ApplicationGroup";
inline constexpr const char* kZQPermTypeNode = "Node";

struct ZQPermKeyEntry {
  char type[33];
  char name[65];
};

class ZQPermKey {
 public:
  // Levels of a component key.
  static constexpr int kLevels = 4;

  ZQPermKey() = default;

  // Sets level 1 to 4 (each text cut to its field); the list grows on
  // demand. 0 for a level outside 1 to 4.
  int set(int level, const char* type, const char* name);
  // The four levels of a rule's or a subscription's component in one call.
  void setComponent(const char* type, const char* name, const char* messageType, const char* applicationGroup,
                    const char* node);

  // The entry of a level (1 to 4); an empty entry for a level never set.
  const ZQPermKeyEntry& entry(int level) const;
  const char* type(int level) const { return entry(level).type; }
  const char* name(int level) const { return entry(level).name; }

 private:
  mutable ZQctypArray<ZQPermKeyEntry> entries_;
};

#endif  // ZQ_RULES_RMGR_PERM_ZQPERMKEY_H_
