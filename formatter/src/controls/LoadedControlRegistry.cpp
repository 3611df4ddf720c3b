/*
 * Owns shared controls in a vector indexed by id and counts their holders. The lookup functions
 * hand out plain pointers while ownership stays in the slots, so a pointer is good until its slot
 * is replaced or the registry is cleared. Retain and release calls must pair up, because reaching
 * zero holders deletes every stored control.
 */
#include "formatter/src/controls/LoadedControlRegistry.h"

#include <cstddef>

#include "formatter/src/controls/OutputControl.h"

// Constructor and destructor are defined here because destroying the slots needs the complete
// control type.
LoadedControlRegistry::LoadedControlRegistry() : slots_(1) {}
LoadedControlRegistry::~LoadedControlRegistry() = default;

int LoadedControlRegistry::lookup(int controlId, ZQFControlCollectionPart*& out) const {
  out = nullptr;
  if (controlId < 0 || controlId >= static_cast<int>(slots_.size())) return -1;
  out = slots_[controlId].get();
  return out != nullptr ? 0 : -1;
}

int LoadedControlRegistry::store(int controlId, ZQFControlCollectionPart* control) {
  std::unique_ptr<ZQFControlCollectionPart> owned(control);
  if (controlId < 0) return 0;
  if (controlId >= static_cast<int>(slots_.size())) slots_.resize(static_cast<size_t>(controlId) + 2);
  slots_[controlId] = std::move(owned);
  ++count_;
  return 1;
}

void LoadedControlRegistry::clear() {
  for (auto& slot : slots_) slot.reset();
  count_ = 0;
}

namespace {

struct SharedControls {
  LoadedControlRegistry registry;
  int users = 0;
};

SharedControls& shared() {
  // Never destroyed: holders that go away while the process exits still
  // release it.
  static SharedControls* instance = new SharedControls;
  return *instance;
}

}  // namespace

LoadedControlRegistry& loadedControlRegistry() { return shared().registry; }

int lookupLoadedControl(int controlId, ZQFControlCollectionPart*& out) {
  return loadedControlRegistry().lookup(controlId, out);
}

void clearLoadedControls() { loadedControlRegistry().clear(); }

void retainLoadedControls() { ++shared().users; }

void releaseLoadedControls() {
  SharedControls& s = shared();
  // An extra release leaves the count at 0 and clears the registry again.
  if (s.users > 0) --s.users;
  if (s.users == 0) s.registry.clear();
}
