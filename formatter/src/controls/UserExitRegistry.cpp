/*
 * Keeps entries sorted by name at insertion, so that find and add locate a name by binary search
 * and no separate sort is needed.
 */
#include "formatter/src/controls/UserExitRegistry.h"

#include <algorithm>
#include <string_view>

namespace {

// Only a starting reserve, not a limit; the vector grows beyond it.
constexpr size_t kInitialCapacity = 20;

bool nameBefore(const std::unique_ptr<UserExitEntry>& entry, std::string_view name) {
  return std::string_view(entry->name()) < name;
}

}  // namespace

UserExitRegistry::UserExitRegistry() { entries_.reserve(kInitialCapacity); }

bool UserExitRegistry::find(const char* name, UserExitEntry*& out) const {
  out = nullptr;
  // A null name is looked up as the empty name, matching what UserExitEntry stores for it.
  const std::string_view key(name != nullptr ? name : "");
  auto found = std::lower_bound(entries_.begin(), entries_.end(), key, nameBefore);
  if (found == entries_.end() || (*found)->name() != key) return false;
  out = found->get();
  return true;
}

UserExitEntry* UserExitRegistry::add(const char* name, ZQExitRoutine exitRoutine, ZQExitCleanupRoutine cleanupRoutine) {
  UserExitEntry* entry = nullptr;
  if (find(name, entry)) {
    entry->setRoutines(exitRoutine, cleanupRoutine);
    return entry;
  }
  const std::string_view key(name != nullptr ? name : "");
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key, nameBefore);
  // Inserting at the lower bound keeps the order. The vector may move its elements, but the
  // entries live on the heap, so pointers handed out earlier stay valid.
  return entries_.insert(at, std::make_unique<UserExitEntry>(name, exitRoutine, cleanupRoutine))->get();
}
