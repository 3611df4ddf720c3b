/*
 * Finds a named entry by walking the list from the head and asking the virtual match() about each
 * node, so a subclass can change the comparison alone.
 */
#include "tools/templates/ZQLpScTblAbs.h"

#include <cstring>

#include "tools/templates/ZQNamedItem.h"

bool ZQLpScTblAbs::match(void* item, const char* key) const {
  if (item == nullptr || key == nullptr) return false;
  const char* name = static_cast<ZQNamedItem*>(item)->itemName();
  return name != nullptr && std::strcmp(name, key) == 0;
}

void* ZQLpScTblAbs::find(const char* key) const {
  for (ZQLinkNode* node = head(); node != nullptr; node = node->next) {
    if (match(node->item, key)) return node->item;
  }
  return nullptr;
}
