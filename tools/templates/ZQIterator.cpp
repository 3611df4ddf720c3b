/*
 * Ties an iterator's lifetime to its collection's chain: construction registers it and destruction
 * unregisters it.
 */
#include "tools/templates/ZQIterator.h"

#include "tools/templates/ZQCollection.h"

ZQIterator::ZQIterator(ZQCollection* collection) : next_(nullptr), previous_(nullptr), collection_(collection) {
  if (collection_ != nullptr) collection_->registerIterator(this);
}

ZQIterator::~ZQIterator() {
  if (collection_ != nullptr) collection_->unregisterIterator(this);
}

// With the pointer cleared, the destructor no longer calls into a collection that is gone.
void ZQIterator::detach() { collection_ = nullptr; }

// Calls advance(), so a subclass whose advance() calls next() must override next() or the two
// recurse without end.
void* ZQIterator::next() { return advance(); }

void* ZQIterator::prev() { return advance(); }

ZQCollection* ZQIterator::collection() const { return collection_; }
