/*
 * Keeps control types in a vector indexed by control id, so a lookup is a bounds check and one
 * read, and the set flag tells an empty slot from a recorded type of 0.
 */
#include "formatter/src/controls/ControlTypeTable.h"

#include <cstddef>

#include "schema/ids/ControlTypeIds.h"

int ControlTypeTable::place(int controlId, int controlType) {
  if (controlId < 0) return 0;
  if (controlId >= capacity()) slots_.resize(static_cast<size_t>(controlId) + 2);
  slots_[controlId] = Slot{true, controlType};
  ++count_;
  return 1;
}

int ControlTypeTable::lookup(int controlId, int& type) const {
  if (controlId < 0 || controlId >= capacity() || !slots_[controlId].set) return -1;
  type = slots_[controlId].controlType;
  return type != kControlNone ? 0 : 3;
}

void ControlTypeTable::clear() {
  // Shrinks the table back to one empty slot, so later ids make it grow again.
  slots_.assign(1, Slot{});
  count_ = 0;
  loadedCount_ = 0;
}

ControlTypeTable& controlTypeTable() {
  // Never destroyed: formatters released while the process exits may
  // still consult it.
  static ControlTypeTable* table = new ControlTypeTable;
  return *table;
}
