// ZQIter: a small handle owning an iterator made by a collection.
//
//   ZQIter it(list);
//   while (void* item = it()) ...
#ifndef ZQ_TOOLS_TEMPLATES_ZQITER_H_
#define ZQ_TOOLS_TEMPLATES_ZQITER_H_

class ZQCollection;
class ZQIterator;

class ZQIter {
 public:
  // An absent collection gives a handle without iterator, which yields null.
  explicit ZQIter(ZQCollection* collection);
  explicit ZQIter(ZQCollection& collection);
  ZQIter(const ZQIter&) = delete;
  ZQIter& operator=(const ZQIter&) = delete;

  // The next item in the iterator's direction, or null.
  virtual void* operator()();
  virtual void reset();
  virtual void invalidate();
  virtual ~ZQIter();

 private:
  ZQIterator* iterator_;
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQITER_H_
