#include "formatter/src/parse/FieldIdsByName.h"

#include <new>
#include <utility>

namespace {

constexpr std::size_t kFirstSize = 64;

// FNV-1a over the bytes up to the NUL; length receives their number.
uint32_t hashName(const char* name, std::size_t& length) {
  uint32_t h = 2166136261u;
  const char* p = name;
  for (; *p != '\0'; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  length = static_cast<std::size_t>(p - name);
  return h;
}

}  // namespace

std::size_t FieldIdsByName::slotOf(const char* name, std::size_t length, uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.used) return i;
    if (slot.hash == hash && slot.name.size() == length && sameName(slot.name.c_str(), name)) return i;
  }
}

int FieldIdsByName::idInTable(const char* name) const {
  std::size_t length = 0;
  const uint32_t hash = hashName(name, length);
  const Slot& slot = slots_[slotOf(name, length, hash)];
  if (!slot.used) return -1;
  lastFound_ = static_cast<std::size_t>(slot.order);
  return slot.id;
}

void FieldIdsByName::record(const char* name, int id) noexcept {
  if (name == nullptr || !complete_) return;
  try {
    // At most half full, so that probes stay short and always end.
    if (2 * (names_.size() + 1) > slots_.size()) grow();
    names_.reserve(names_.size() + 1);
    std::size_t length = 0;
    const uint32_t hash = hashName(name, length);
    const std::size_t i = slotOf(name, length, hash);
    Slot& slot = slots_[i];
    if (!slot.used) {
      slot.name.assign(name, length);
      slot.hash = hash;
      slot.order = static_cast<int>(names_.size());
      slot.used = true;
      names_.push_back(i);
    }
    slot.id = id;
  } catch (const std::bad_alloc&) {
    complete_ = false;
  }
}

void FieldIdsByName::grow() {
  // The new table is filled before it replaces the old, so running out of
  // memory here leaves the table as it was.
  std::vector<Slot> bigger(slots_.empty() ? kFirstSize : 2 * slots_.size());
  const std::size_t mask = bigger.size() - 1;
  for (Slot& slot : slots_) {
    if (!slot.used) continue;
    std::size_t i = slot.hash & mask;
    while (bigger[i].used) i = (i + 1) & mask;
    names_[slot.order] = i;
    bigger[i] = std::move(slot);
  }
  slots_.swap(bigger);
}
