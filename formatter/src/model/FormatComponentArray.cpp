/*
 * Keeps the components in one owned heap block, with set() reaching them through the bounds check
 * of at(). Until allocate() has made some, every index is refused. A second allocate() invalidates
 * pointers handed out before.
 */
#include "formatter/src/model/FormatComponentArray.h"

int FormatComponentArray::allocate(int count) {
  delete[] components_;
  // Emptied before the new block is requested, so a throwing new leaves no stale pointer for the
  // destructor to delete again.
  components_ = nullptr;
  count_ = 0;
  if (count < 1) return 0;
  components_ = new FormatComponent[count];
  count_ = count;
  return count;
}

FormatComponent* FormatComponentArray::at(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return &components_[index];
}

int FormatComponentArray::set(int index, int componentFormatId, int compoundInd, int optionalInd, int repeatInd,
                              int repeatTermId, int repeatCount, int literalLength, const char* literal,
                              const char* formatName, int repeatFieldId) {
  FormatComponent* component = at(index);
  if (component == nullptr) return -1;
  component->set(componentFormatId, compoundInd, optionalInd, repeatInd, repeatTermId, repeatCount, literalLength,
                 literal, formatName, repeatFieldId);
  return 0;
}
