#include "testtool/core/HandleTable.h"

#include <iterator>

int32_t HandleTable::add(std::unique_ptr<HandleObject> object) {
  // Handles are not reused: a page that kept a released handle finds
  // nothing rather than another page's object.
  int32_t handle = ++last_;
  objects_.emplace(handle, std::move(object));
  return handle;
}

HandleObject* HandleTable::find(int32_t handle, HandleKind kind) const {
  auto found = objects_.find(handle);
  if (found == objects_.end() || found->second->kind() != kind) return nullptr;
  return found->second.get();
}

bool HandleTable::remove(int32_t handle, HandleKind kind) {
  if (find(handle, kind) == nullptr) return false;
  objects_.erase(handle);
  return true;
}

HandleTable::~HandleTable() {
  while (!objects_.empty()) objects_.erase(std::prev(objects_.end()));
}
