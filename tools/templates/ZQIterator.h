// ZQIterator: an iterator registered on its collection.
//
// The collection tells its registered iterators of changes; an iterator
// unregisters itself when deleted, unless its collection went first.
#ifndef ZQ_TOOLS_TEMPLATES_ZQITERATOR_H_
#define ZQ_TOOLS_TEMPLATES_ZQITERATOR_H_

class ZQCollection;

class ZQIterator {
 public:
  ZQIterator(const ZQIterator&) = delete;
  ZQIterator& operator=(const ZQIterator&) = delete;

  // The collection is gone: forget it.
  virtual void detach();
  virtual ~ZQIterator();
  // One step in the iterator's own direction; the item reached or null.
  virtual void* advance() = 0;
  virtual void* next();
  virtual void* prev();
  virtual void reset() = 0;
  virtual void invalidate() = 0;
  virtual ZQCollection* collection() const;

  // Links of the collection's chain of iterators.
  ZQIterator* nextInChain() const { return next_; }

 protected:
  // Registers on `collection` when there is one.
  explicit ZQIterator(ZQCollection* collection);

 private:
  friend class ZQCollection;

  ZQIterator* next_;
  ZQIterator* previous_;
  ZQCollection* collection_;
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQITERATOR_H_
