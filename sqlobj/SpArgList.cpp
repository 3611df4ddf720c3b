/*
 * Clamps positions: with three arguments, -1 gives argument 0, 7 argument 2.
 */
#include "sqlobj/SpArgList.h"

SpArg* SpArgList::at(int i) const {
  if (args_.empty()) return nullptr;
  if (i < 0) i = 0;
  if (i >= count()) i = count() - 1;
  return args_[static_cast<size_t>(i)].get();
}
