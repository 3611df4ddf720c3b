/*
 * Implements the list so that insertions meet in link() and removals in removeNode(), the two
 * places that change the links, the ends and the count together. removeNode() also informs the
 * registered iterators, so nodes must not be freed by another path. Copying and assignment append
 * the other list's item pointers to new nodes.
 */
#include "tools/templates/ZQLinkList.h"

#include <new>

#include "tools/templates/ZQListForIter.h"
#include "tools/templates/ZQListRevIter.h"

ZQLinkList::ZQLinkList() : head_(nullptr), tail_(nullptr), count_(0) {}

ZQLinkList::ZQLinkList(const ZQLinkList& other) : ZQLinkList() { appendItemsOf(other); }

ZQLinkList::~ZQLinkList() {
  // Invalidating first keeps the removals from moving iterators node by node. Detaching comes
  // last, when no node is left to report.
  invalidateIterators();
  removeNodes();
  detachIterators();
}

ZQLinkList& ZQLinkList::operator=(const ZQLinkList& other) {
  if (&other == this) return *this;
  // Reset iterators stay usable, so they walk the newly assigned items from their starting end.
  resetIterators();
  removeNodes();
  appendItemsOf(other);
  return *this;
}

void ZQLinkList::appendItemsOf(const ZQLinkList& other) {
  for (ZQLinkNode* node = other.head_; node != nullptr; node = node->next) append(node->item);
}

void ZQLinkList::clear() { removeAll(); }

void ZQLinkList::removeAll() {
  invalidateIterators();
  removeNodes();
}

void ZQLinkList::removeNodes() {
  while (head_ != nullptr) removeNode(head_);
}

unsigned int ZQLinkList::entries() const { return count_; }

unsigned int ZQLinkList::maxEntries() const { return count_; }

ZQIterator* ZQLinkList::createIterator() { return forwardIterator(); }

int ZQLinkList::insert(void* item) { return append(item); }

void* ZQLinkList::remove(void* item) {
  // Compares pointers, not contents, and removes just the first match if an item was added twice.
  for (ZQLinkNode* node = head_; node != nullptr; node = node->next) {
    if (node->item == item) return removeNode(node);
  }
  return nullptr;
}

bool ZQLinkList::isValidIndex(unsigned int index) const { return index < count_; }

void* ZQLinkList::at(unsigned int index) const {
  // This check also covers the empty list, where head_ is null and must not be followed.
  if (!isValidIndex(index)) return nullptr;
  ZQLinkNode* node = head_;
  while (index-- > 0) node = node->next;
  return node->item;
}

int ZQLinkList::link(ZQLinkNode* previous, ZQLinkNode* next, void* item) {
  // Allocation comes before any link is touched, so a failure leaves the list as it was.
  ZQLinkNode* node = new (std::nothrow) ZQLinkNode(item);
  if (node == nullptr) return 0;
  node->previous = previous;
  node->next = next;
  if (previous != nullptr) {
    previous->next = node;
  } else {
    // An absent neighbour means the new node is an end of the list; in an empty list both are
    // absent and it becomes head and tail.
    head_ = node;
  }
  if (next != nullptr) {
    next->previous = node;
  } else {
    tail_ = node;
  }
  ++count_;
  return 1;
}

int ZQLinkList::append(void* item) { return link(tail_, nullptr, item); }

int ZQLinkList::prepend(void* item) { return link(nullptr, head_, item); }

int ZQLinkList::insertAfter(ZQLinkNode* node, void* item) {
  return node != nullptr ? link(node, node->next, item) : append(item);
}

int ZQLinkList::insertBefore(ZQLinkNode* node, void* item) {
  return node != nullptr ? link(node->previous, node, item) : prepend(item);
}

void* ZQLinkList::first() const { return head_ != nullptr ? head_->item : nullptr; }

void* ZQLinkList::last() const { return tail_ != nullptr ? tail_->item : nullptr; }

void* ZQLinkList::removeFirst() { return head_ != nullptr ? removeNode(head_) : nullptr; }

// Iterators are told while the node is still linked, because they read its neighbours to find
// their new position. The item is saved before the node is freed.
void* ZQLinkList::removeNode(ZQLinkNode* node) {
  if (node == nullptr) return nullptr;
  // Only list iterators register on a list (they are made with the list).
  for (ZQIterator* it = iterators(); it != nullptr; it = it->nextInChain())
    static_cast<ZQListIter*>(it)->nodeRemoved(node);
  if (node->previous != nullptr) {
    node->previous->next = node->next;
  } else {
    head_ = node->next;
  }
  if (node->next != nullptr) {
    node->next->previous = node->previous;
  } else {
    tail_ = node->previous;
  }
  void* item = node->item;
  delete node;
  --count_;
  return item;
}

ZQListForIter* ZQLinkList::forwardIterator() { return new ZQListForIter(this); }

ZQListRevIter* ZQLinkList::reverseIterator() { return new ZQListRevIter(this); }
