/*
 * Appends pairs unchecked, so duplicates stay and call order is kept.
 */
#include "formatter/src/controls/ControlItemList.h"

int ControlItemList::append(int childId, int controlType) {
  items_.push_back(ControlItem{childId, controlType});
  return 1;
}
