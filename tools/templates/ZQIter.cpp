/*
 * Forwards each call to the iterator it obtained from the collection and deletes that iterator at
 * its own end, which also takes it off the collection's chain; without an iterator the calls do
 * nothing.
 */
#include "tools/templates/ZQIter.h"

#include "tools/templates/ZQCollection.h"
#include "tools/templates/ZQIterator.h"

ZQIter::ZQIter(ZQCollection* collection) : iterator_(collection != nullptr ? collection->createIterator() : nullptr) {}

ZQIter::ZQIter(ZQCollection& collection) : ZQIter(&collection) {}

ZQIter::~ZQIter() { delete iterator_; }

void* ZQIter::operator()() { return iterator_ != nullptr ? iterator_->advance() : nullptr; }

void ZQIter::reset() {
  if (iterator_ != nullptr) iterator_->reset();
}

void ZQIter::invalidate() {
  if (iterator_ != nullptr) iterator_->invalidate();
}
