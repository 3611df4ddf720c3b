/*
 * Keeps a cursor on a linked list as a small state machine in which node_ is non-null only while
 * the state is kOnNode. next() and prev() step through moveTo(), which turns a missing neighbour
 * into the end state the caller names, and both report through current().
 */
#include "tools/templates/ZQListIter.h"

#include "tools/templates/ZQLinkList.h"

ZQListIter::ZQListIter(ZQLinkList* list, State start)
    : ZQIterator(list), state_(list != nullptr ? start : kInvalid), list_(list), node_(nullptr) {}

void ZQListIter::detach() {
  state_ = kInvalid;
  list_ = nullptr;
  node_ = nullptr;
  ZQIterator::detach();
}

void ZQListIter::moveTo(ZQLinkNode* node, State empty) {
  node_ = node;
  state_ = node != nullptr ? kOnNode : empty;
}

void ZQListIter::resetTo(State start) {
  if (list_ == nullptr) return;  // a detached iterator stays invalid
  state_ = start;
  node_ = nullptr;
}

void* ZQListIter::next() {
  // On an empty list the state stays before the first node, so a later call tries the head again.
  // Past the last node or when invalid, nothing moves and the result is null.
  if (state_ == kBeforeFirst) {
    moveTo(list_->head(), kBeforeFirst);
  } else if (state_ == kOnNode) {
    moveTo(node_->next, kPastLast);
  }
  return current();
}

void* ZQListIter::prev() {
  if (state_ == kPastLast) {
    moveTo(list_->tail(), kPastLast);
  } else if (state_ == kOnNode) {
    moveTo(node_->previous, kBeforeFirst);
  }
  return current();
}

void ZQListIter::invalidate() {
  // Keeps list_, unlike detach(), so resetTo() can bring the iterator back into use.
  state_ = kInvalid;
  node_ = nullptr;
}

int ZQListIter::insertAfter(void* item) {
  return state_ == kOnNode ? list_->insertAfter(node_, item) : insertOffNode(item);
}

int ZQListIter::insertBefore(void* item) {
  return state_ == kOnNode ? list_->insertBefore(node_, item) : insertOffNode(item);
}

int ZQListIter::insertOffNode(void* item) {
  if (state_ == kBeforeFirst) return list_->prepend(item);
  if (state_ == kPastLast) return list_->append(item);
  return 0;
}

void* ZQListIter::removeCurrent() { return state_ == kOnNode ? list_->removeNode(node_) : nullptr; }

void* ZQListIter::current() const { return state_ == kOnNode ? node_->item : nullptr; }
