// FieldCursorStack: the cursors of the output mapping, in levels.
//
// Each level holds cursors addressed by index. Descending into a component
// pushes a level that starts with copies of the current cursors; coming back
// pops to the level before, whose cursors never moved. The levels form a
// ring of 50: the 51st push wraps to level 0 and overwrites its cursors.
// Operations on a cursor that does not exist on the current level do
// nothing (and answer 0 or null).
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDCURSORSTACK_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDCURSORSTACK_H_

#include <vector>

#include "formatter/src/parse/FieldCursor.h"

class FieldInstance;
class FieldInstanceTree;

class FieldCursorStack {
 public:
  static constexpr int kRingSize = 50;

  // One empty level, current; the tree is not owned and may be null.
  explicit FieldCursorStack(FieldInstanceTree* tree);

  // A new cursor at the root on the current level; its index.
  int addCursor();
  // Moves to the next level, carrying the current cursor positions.
  void push();
  // Moves to the previous level: 0, or -1 on level 0 before the ring wrapped.
  int pop();
  // Every cursor of every level back to the root.
  void resetAll();
  // The field's name from the tree's name index; null without a tree.
  const char* fieldName(int fieldId) const;

  int currentLevel() const { return current_; }
  int levelCount() const { return static_cast<int>(levels_.size()); }
  // Cursor i of the current level; null when it does not exist.
  FieldCursor* cursor(int i) {
    Level& level = levels_[current_];
    if (tree_ == nullptr || i < 0 || i >= static_cast<int>(level.size())) return nullptr;
    return &level[i];
  }

  int found(int i);
  FieldInstance* instance(int i);
  void copy(int i, int j);
  void moveToField(int i, int fieldId, int n);
  // moveToField, then instance: the n-th instance of the field, taken, or
  // null when there is none. In one call, as the output mapping finds most
  // fields' input this way, inline.
  FieldInstance* takeField(int i, int fieldId, int n) {
    FieldCursor* c = cursor(i);
    return c != nullptr ? c->takeField(fieldId, n) : nullptr;
  }
  void moveToTag(int i, const char* tag);
  void moveToCurrent(int i, int fieldId);
  int wasTaken(int i, int fieldId);
  void moveToNext(int i, int fieldId);
  void moveInGroupOf(int i, int fieldId, int j);
  void moveToEnclosing(int i, int fieldId);
  void moveInRepeatGroup(int i, int fieldId);
  void markGroupUsed(int i);

 private:
  using Level = std::vector<FieldCursor>;
  // Gives `target` a cursor per cursor of the current level, same positions.
  void copyCurrentInto(Level& target);

  FieldInstanceTree* tree_;
  std::vector<Level> levels_;
  int current_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDCURSORSTACK_H_
