// KeyedMessageCollection: collects the occurrences of a repeating
// alternative component so that they come out in the order of the parsed
// input they map (the tree position of their first input instance), not in
// the order they were built. The messages are not owned.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_KEYEDMESSAGECOLLECTION_H_
#define ZQ_FORMATTER_SRC_REFORMAT_KEYEDMESSAGECOLLECTION_H_

#include "formatter/src/base/SortedPointerList.h"

class OutputMessage;

class KeyedMessageCollection {
 public:
  KeyedMessageCollection() : items_(1) {}

  // Keys the message by its firstInputPosition() now; 0 when it cannot be
  // kept.
  int add(OutputMessage* message);
  void sort() { items_.sort(); }
  int count() const { return items_.count(); }
  // The message of item i in the current order; null out of range.
  OutputMessage* at(int i) const;

 private:
  struct Item {
    OutputMessage* message;
    int key;
    int compare(const Item& other) const { return key < other.key ? -1 : (key > other.key ? 1 : 0); }
  };
  SortedPointerList<Item> items_;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_KEYEDMESSAGECOLLECTION_H_
