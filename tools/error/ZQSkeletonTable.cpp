/*
 * Keeps log-line skeletons in two process-wide tables that are made on first use and not deleted,
 * so they can still be used while static objects are destroyed at exit. Lookup scans in the order
 * of adding, so the first of two equal names wins.
 */
#include "tools/error/ZQSkeletonTable.h"

#include <algorithm>
#include <cstring>

ZQSkeletonTable& ZQSkeletonTable::instance() {
  static ZQSkeletonTable* table = [] {
    auto* made = new ZQSkeletonTable;  // lives until the process ends
    made->init();
    return made;
  }();
  return *table;
}

ZQSkeletonTable& ZQSkeletonTable::pending() {
  static ZQSkeletonTable* table = new ZQSkeletonTable;
  return *table;
}

int ZQSkeletonTable::init() {
  static const char* const kSkeletons[][2] = {
      {"IntrSkel", "INTR"}, {"EngrSkel", "ENGR"}, {"InfoSkel", "INFO"}, {"WarnSkel", "WARN"}, {"CritSkel", "CRIT"}};
  for (const auto& skeleton : kSkeletons) {
    add(new ZQAlertSkeleton(skeleton[0], skeleton[1], "%s"));
  }
  return 1;
}

ZQAlertSkeleton* ZQSkeletonTable::find(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& entry : entries_) {
    // A skeleton without a name ends the search.
    if (entry->name().length() == 0) return nullptr;
    if (std::strcmp(entry->name().data(), name) == 0) return entry.get();
  }
  return nullptr;
}

int ZQSkeletonTable::add(ZQAlertSkeleton* skeleton) {
  entries_.emplace_back(skeleton);
  return 1;
}

int ZQSkeletonTable::remove(ZQAlertSkeleton* skeleton) {
  auto found =
      std::find_if(entries_.begin(), entries_.end(), [skeleton](const auto& entry) { return entry.get() == skeleton; });
  if (found == entries_.end()) return 0;
  // Erasing destroys the unique_ptr and with it the skeleton, so the caller's pointer is dead
  // after a result of 1.
  entries_.erase(found);
  return 1;
}

ZQAlertSkeleton* findSkeleton(const char* name) { return ZQSkeletonTable::instance().find(name); }

void addPending(ZQAlertSkeleton* skeleton, int copy) {
  if (skeleton == nullptr) return;
  // With copy 0 the pending list becomes the owner. A skeleton that the process table holds must
  // therefore be passed with copy set, or clearing the pending list would delete it under the
  // other table.
  ZQSkeletonTable::pending().add(copy ? new ZQAlertSkeleton(*skeleton) : skeleton);
}
