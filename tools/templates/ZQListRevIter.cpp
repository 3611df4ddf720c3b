/*
 * Turns the shared list cursor into a tail-to-head walk by starting past the last node and
 * advancing with prev().
 */
#include "tools/templates/ZQListRevIter.h"

#include "tools/templates/ZQLinkList.h"

ZQListRevIter::ZQListRevIter(ZQLinkList* list) : ZQListIter(list, kPastLast) {}

void* ZQListRevIter::advance() { return prev(); }

void ZQListRevIter::reset() { resetTo(kPastLast); }

void ZQListRevIter::nodeRemoved(ZQLinkNode* node) {
  if (state_ == kOnNode && node == node_) moveTo(node->next, kPastLast);
}
