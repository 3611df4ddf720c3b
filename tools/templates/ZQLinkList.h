// ZQLinkList: a doubly linked list of untyped item pointers.
//
// The list never owns its items: removing a node never deletes the item.
// Iterators made on the list stay registered with it, and every removal
// moves the iterators standing on the removed node, so a list can be
// changed while it is walked. A node that cannot be allocated makes the
// insertion fail (0) and leaves the list unchanged.
#ifndef ZQ_TOOLS_TEMPLATES_ZQLINKLIST_H_
#define ZQ_TOOLS_TEMPLATES_ZQLINKLIST_H_

#include "tools/templates/ZQCollection.h"
#include "tools/templates/ZQLinkNode.h"

class ZQListForIter;
class ZQListRevIter;

class ZQLinkList : public ZQCollection {
 public:
  ZQLinkList();
  // A list of the same items in the same order (items shared).
  ZQLinkList(const ZQLinkList& other);
  // Invalidates the iterators, removes every node, detaches the iterators.
  ~ZQLinkList() override;
  // Unless the same list: resets the iterators, removes every node and
  // appends every item of `other` in its order (items shared).
  ZQLinkList& operator=(const ZQLinkList& other);

  // ZQVCollection: clear and removeAll both remove every node; entries and
  // maxEntries are both the count, so a list is always "full".
  void clear() override;
  void removeAll() override;
  unsigned int entries() const override;
  unsigned int maxEntries() const override;

  // ZQCollection: a forward iterator; insert appends; remove by item.
  ZQIterator* createIterator() override;
  int insert(void* item) override;
  void* remove(void* item) override;

  virtual bool isValidIndex(unsigned int index) const;
  // The item at the zero-based index, or null when index >= entries().
  virtual void* at(unsigned int index) const;

  // Insertions return 1, or 0 when no node could be made.
  int append(void* item);
  int prepend(void* item);
  // After / before `node`; an absent node appends / prepends.
  int insertAfter(ZQLinkNode* node, void* item);
  int insertBefore(ZQLinkNode* node, void* item);

  void* first() const;
  void* last() const;
  // Removes the head node; its item, or null when the list is empty.
  void* removeFirst();
  // Tells the iterators, unlinks and frees `node` (a node of this list);
  // returns its item.
  void* removeNode(ZQLinkNode* node);

  // New iterators on the list; the caller deletes them.
  ZQListForIter* forwardIterator();
  ZQListRevIter* reverseIterator();

  ZQLinkNode* head() const { return head_; }
  ZQLinkNode* tail() const { return tail_; }

 private:
  // Links a new node between previous and next (either may be absent).
  int link(ZQLinkNode* previous, ZQLinkNode* next, void* item);
  void removeNodes();
  void appendItemsOf(const ZQLinkList& other);

  ZQLinkNode* head_;
  ZQLinkNode* tail_;
  unsigned int count_;
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQLINKLIST_H_
