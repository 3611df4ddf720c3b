// ControlItemList: the stored items of a nested control collection, each a
// child control id with its control type, in stored order.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_CONTROLITEMLIST_H_
#define ZQ_FORMATTER_SRC_CONTROLS_CONTROLITEMLIST_H_

#include <vector>

struct ControlItem {
  int childId;
  int controlType;
};

class ControlItemList {
 public:
  // Appends one item; 1.
  int append(int childId, int controlType);
  int count() const { return static_cast<int>(items_.size()); }
  // Item i, 0 <= i < count().
  const ControlItem& at(int i) const { return items_[i]; }

 private:
  std::vector<ControlItem> items_;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_CONTROLITEMLIST_H_
