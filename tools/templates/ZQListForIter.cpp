/*
 * Walks a list from head to tail, starting before the first node.
 */
#include "tools/templates/ZQListForIter.h"

#include "tools/templates/ZQLinkList.h"

ZQListForIter::ZQListForIter(ZQLinkList* list) : ZQListIter(list, kBeforeFirst) {}

void* ZQListForIter::advance() { return next(); }

void ZQListForIter::reset() { resetTo(kBeforeFirst); }

void ZQListForIter::nodeRemoved(ZQLinkNode* node) {
  // Stepping back to the previous node, or before the first when there is none, makes the next
  // advance() reach the removed node's successor.
  if (state_ == kOnNode && node == node_) moveTo(node->previous, kBeforeFirst);
}
