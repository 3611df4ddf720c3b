// ZQListIter: the common part of the two iterators over a ZQLinkList.
//
// An iterator stands before the first node, on a node, past the last node,
// or is invalid (its list was emptied by removeAll or destroyed). next()
// and prev() move it and return the item reached, null at either end.
#ifndef ZQ_TOOLS_TEMPLATES_ZQLISTITER_H_
#define ZQ_TOOLS_TEMPLATES_ZQLISTITER_H_

#include "tools/templates/ZQIterator.h"

class ZQLinkList;
struct ZQLinkNode;

class ZQListIter : public ZQIterator {
 public:
  enum State { kBeforeFirst = 0, kOnNode = 1, kPastLast = 2, kInvalid = 3 };

  void detach() override;
  void* next() override;
  void* prev() override;
  void invalidate() override;

  // The list is about to unlink `node`; an iterator standing on it moves
  // to the neighbour it came from.
  virtual void nodeRemoved(ZQLinkNode* node) = 0;
  // Insert relative to the iterator's place (before the first node:
  // prepend; past the last: append); 0 for an invalid iterator.
  virtual int insertAfter(void* item);
  virtual int insertBefore(void* item);
  // Removes the node the iterator stands on and returns its item; null
  // when it stands on none.
  virtual void* removeCurrent();
  // The item of the current node, or null.
  virtual void* current() const;

  State state() const { return state_; }

 protected:
  ZQListIter(ZQLinkList* list, State start);
  // Moves to `node`, or to `empty` when there is no node.
  void moveTo(ZQLinkNode* node, State empty);
  // Back to `start` (a detached iterator stays invalid).
  void resetTo(State start);

  State state_;
  ZQLinkList* list_;
  ZQLinkNode* node_;

 private:
  // insertAfter / insertBefore off a node: prepend before the first,
  // append past the last, nothing when invalid.
  int insertOffNode(void* item);
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQLISTITER_H_
