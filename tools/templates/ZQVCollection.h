// ZQVCollection: the abstract collection every list is reached through.
#ifndef ZQ_TOOLS_TEMPLATES_ZQVCOLLECTION_H_
#define ZQ_TOOLS_TEMPLATES_ZQVCOLLECTION_H_

class ZQVCollection {
 public:
  virtual ~ZQVCollection() = default;

  // Both remove every entry; items are never deleted by a collection.
  virtual void clear() = 0;
  virtual void removeAll() = 0;
  virtual unsigned int entries() const = 0;
  virtual unsigned int maxEntries() const = 0;
  virtual bool isEmpty() const { return entries() == 0; }
  virtual bool isNotEmpty() const { return entries() > 0; }
  virtual bool isFull() const { return entries() == maxEntries(); }
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQVCOLLECTION_H_
