/*
 * Keeps cursors in levels and forwards each indexed operation to a cursor of the current level.
 * cursor() checks the tree and the index, so the forwarding methods only test for null. pop()
 * changes nothing but current_, so what was done to the shared tree on a deeper level stays.
 */
#include "formatter/src/parse/FieldCursorStack.h"

#include "formatter/src/parse/FieldInstanceTree.h"

FieldCursorStack::FieldCursorStack(FieldInstanceTree* tree) : tree_(tree), levels_(1) {}

int FieldCursorStack::addCursor() {
  Level& level = levels_[current_];
  level.emplace_back(tree_);
  // Indexes follow the order of adding: the first cursor on an empty level is 0.
  return static_cast<int>(level.size()) - 1;
}

void FieldCursorStack::copyCurrentInto(Level& target) {
  const Level& source = levels_[current_];
  if (&target == &source) return;
  while (target.size() < source.size()) target.emplace_back(tree_);
  for (std::size_t i = 0; i < source.size(); ++i) target[i].copyFrom(source[i]);
}

void FieldCursorStack::push() {
  int next = current_ + 1;
  if (next >= levelCount()) {
    if (levelCount() < kRingSize) {
      levels_.emplace_back();
    } else {
      // From level 49 next becomes 50; with 50 levels present it wraps to 0.
      next = 0;
    }
  }
  // Must run before current_ changes, as the copy reads the current level; afterwards source and
  // target would be the same and nothing would be copied.
  copyCurrentInto(levels_[next]);
  current_ = next;
}

int FieldCursorStack::pop() {
  if (current_ > 0) {
    --current_;
    return 0;
  }
  // Level 0 steps back to 49 only when all 50 levels exist; otherwise current_ stays 0.
  if (levelCount() < kRingSize) return -1;
  current_ = kRingSize - 1;
  return 0;
}

void FieldCursorStack::resetAll() {
  for (Level& level : levels_) {
    for (FieldCursor& c : level) c.reset();
  }
}

const char* FieldCursorStack::fieldName(int fieldId) const {
  return tree_ != nullptr ? tree_->fieldNameById(fieldId) : nullptr;
}

int FieldCursorStack::found(int i) {
  FieldCursor* c = cursor(i);
  return c != nullptr ? c->found() : 0;
}

FieldInstance* FieldCursorStack::instance(int i) {
  FieldCursor* c = cursor(i);
  return c != nullptr ? c->instance() : nullptr;
}

void FieldCursorStack::copy(int i, int j) {
  FieldCursor* from = cursor(i);
  FieldCursor* to = cursor(j);
  if (from != nullptr && to != nullptr) to->copyFrom(*from);
}

void FieldCursorStack::moveToField(int i, int fieldId, int n) {
  if (FieldCursor* c = cursor(i)) c->moveToField(fieldId, n);
}

void FieldCursorStack::moveToTag(int i, const char* tag) {
  if (FieldCursor* c = cursor(i)) c->moveToTag(tag);
}

void FieldCursorStack::moveToCurrent(int i, int fieldId) {
  if (FieldCursor* c = cursor(i)) c->moveToCurrent(fieldId);
}

int FieldCursorStack::wasTaken(int i, int fieldId) {
  FieldCursor* c = cursor(i);
  return c != nullptr ? c->wasTaken(fieldId) : 0;
}

void FieldCursorStack::moveToNext(int i, int fieldId) {
  if (FieldCursor* c = cursor(i)) c->moveToNext(fieldId);
}

void FieldCursorStack::moveInGroupOf(int i, int fieldId, int j) {
  FieldCursor* c = cursor(i);
  const FieldCursor* anchor = cursor(j);
  if (c != nullptr && anchor != nullptr) c->moveInGroupOf(fieldId, *anchor);
}

void FieldCursorStack::moveToEnclosing(int i, int fieldId) {
  if (FieldCursor* c = cursor(i)) c->moveToEnclosing(fieldId);
}

void FieldCursorStack::moveInRepeatGroup(int i, int fieldId) {
  if (FieldCursor* c = cursor(i)) c->moveInRepeatGroup(fieldId);
}

void FieldCursorStack::markGroupUsed(int i) {
  if (FieldCursor* c = cursor(i)) c->markGroupUsed();
}
