// ZQCollection: a collection that keeps the iterators walking it.
//
// Every iterator made on a collection registers itself at the head of the
// collection's chain of iterators, so the collection can tell them about
// changes: a reset, an invalidation (all entries removed) or its own end.
#ifndef ZQ_TOOLS_TEMPLATES_ZQCOLLECTION_H_
#define ZQ_TOOLS_TEMPLATES_ZQCOLLECTION_H_

#include "tools/templates/ZQVCollection.h"

class ZQIterator;

class ZQCollection : public ZQVCollection {
 public:
  ZQCollection();
  ZQCollection(const ZQCollection&) = delete;
  // Detaches every iterator still registered.
  ~ZQCollection() override;

  // Inserts every item of `other`, in its iteration order. Appending a
  // collection to itself inserts each of its items once.
  virtual void appendAll(ZQCollection& other);
  virtual void registerIterator(ZQIterator* iterator);
  virtual void unregisterIterator(ZQIterator* iterator);
  // Head of the chain of registered iterators.
  virtual ZQIterator* iterators() const;
  virtual void resetIterators();
  virtual void invalidateIterators();
  virtual void detachIterators();

  // A new iterator on this collection; the caller deletes it.
  virtual ZQIterator* createIterator() = 0;
  virtual int insert(void* item) = 0;
  // Removes the item; returns it, or null when it was not there.
  virtual void* remove(void* item) = 0;

 protected:
  ZQCollection& operator=(const ZQCollection&) { return *this; }

 private:
  ZQIterator* iterators_;
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQCOLLECTION_H_
