/*
 * Keeps a doubly linked chain of iterators, threaded through the iterators' own links, and sends
 * changes along it. The collection does not own the iterators: it can reset, invalidate or detach
 * them, but whoever made them deletes them.
 */
#include "tools/templates/ZQCollection.h"

#include "tools/templates/ZQIterator.h"

ZQCollection::ZQCollection() : iterators_(nullptr) {}

ZQCollection::~ZQCollection() { detachIterators(); }

void ZQCollection::appendAll(ZQCollection& other) {
  // Bounded by the count taken first, so appending a collection to itself
  // ends, and a null item does not stop the copy early.
  unsigned int n = other.entries();
  ZQIterator* iterator = other.createIterator();
  if (iterator == nullptr) return;
  // Each insert may lengthen the collection being walked; with 5 items appended to themselves the
  // loop still stops after 5.
  for (unsigned int i = 0; i < n; ++i) insert(iterator->advance());
  delete iterator;
}

void ZQCollection::registerIterator(ZQIterator* iterator) {
  iterator->previous_ = nullptr;
  iterator->next_ = iterators_;
  if (iterators_ != nullptr) iterators_->previous_ = iterator;
  iterators_ = iterator;
}

void ZQCollection::unregisterIterator(ZQIterator* iterator) {
  if (iterator->previous_ != nullptr) {
    // An iterator without a predecessor moves the head only if it is the head, so unregistering
    // one that is no longer chained changes nothing.
    iterator->previous_->next_ = iterator->next_;
  } else if (iterators_ == iterator) {
    iterators_ = iterator->next_;
  }
  if (iterator->next_ != nullptr) iterator->next_->previous_ = iterator->previous_;
  iterator->next_ = nullptr;
  iterator->previous_ = nullptr;
}

ZQIterator* ZQCollection::iterators() const { return iterators_; }

void ZQCollection::resetIterators() {
  for (ZQIterator* it = iterators_; it != nullptr; it = it->next_) it->reset();
}

void ZQCollection::invalidateIterators() {
  for (ZQIterator* it = iterators_; it != nullptr; it = it->next_) it->invalidate();
}

void ZQCollection::detachIterators() {
  while (iterators_ != nullptr) {
    ZQIterator* it = iterators_;
    // Unlinking clears the iterator's links, so the loop takes the new head each time instead of
    // following next_.
    unregisterIterator(it);
    it->detach();
  }
}
