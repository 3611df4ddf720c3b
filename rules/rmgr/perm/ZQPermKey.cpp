/*
 * Stores and reads the levels of a component key, numbered from 1, in a list indexed from 0.
 */
#include "rules/rmgr/perm/ZQPermKey.h"

#include "formatter/fmgr/FMgrText.h"

int ZQPermKey::set(int level, const char* type, const char* name) {
  if (level < 1 || level > kLevels) return 0;
  ZQPermKeyEntry& target = entries_[level - 1];
  copyText(target.type, sizeof target.type, type);
  copyText(target.name, sizeof target.name, name);
  return 1;
}

void ZQPermKey::setComponent(const char* type, const char* name, const char* messageType, const char* applicationGroup,
                             const char* node) {
  set(1, type, name);
  set(2, kZQPermTypeMessageType, messageType);
  set(3, kZQPermTypeApplicationGroup, applicationGroup);
  set(4, kZQPermTypeNode, node);
}

const ZQPermKeyEntry& ZQPermKey::entry(int level) const {
  static const ZQPermKeyEntry kEmpty{};
  // Bounded by the list's present size rather than kLevels, so reading a level beyond it neither
  // indexes past the end nor grows the list.
  if (level < 1 || level > entries_.slots()) return kEmpty;
  return entries_[level - 1];
}
