/*
 * Gathers literals depth first from nested component formats into one list shared by the whole
 * walk.
 */
#include "formatter/src/model/CompoundInputFormat.h"

#include "formatter/src/base/LiteralKey.h"

int CompoundInputFormat::collectLeadingLiterals(LiteralKeyList& list) {
  // Reached again through a cycle, the format returns the count so far instead of recursing
  // without end.
  if (collecting_) return list.count();
  collecting_ = 1;
  for (int i = 0; i < components().count(); ++i) {
    auto* format = static_cast<InputFormat*>(componentFormat(i));
    if (format != nullptr) format->collectLeadingLiterals(list);
  }
  collecting_ = 0;
  return list.count();
}
