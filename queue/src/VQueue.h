#ifndef ZQ_QUEUE_SRC_VQUEUE_H_
#define ZQ_QUEUE_SRC_VQUEUE_H_

#include "queue/src/ZqmsgStruct.h"

// The queue behind the exported queue class: a queue in database tables or
// on the queue manager, with one set of operations and meanings for both.
// Every stored message carries the options that travel with it: the option
// text, one NUL byte, then the data.
class VQueue {
 public:
  virtual ~VQueue() = default;

  // 1 while the queue is usable.
  virtual int ok() = 0;
  // The balanced put: msg's data with msg's own options and unit-of-work
  // values. 1 stored, 0 not.
  virtual int put(ZqmsgStruct* msg) = 0;
  // length bytes of data with the queue's current options. 1 stored, 0 not.
  virtual int put(void* data, int length) = 0;
  // The next message in a record the queue owns, overwritten by the next
  // get; null when nothing was read.
  virtual ZqmsgStruct* get() = 0;
  // How full the queue is; -1 when it cannot be told.
  virtual int depth() = 0;
  // Free slots, and the slots in all through total; 0 where not known.
  virtual int freeSlots(int* total) {
    (void)total;
    return 0;
  }
  // Adds slots (*slots of them, 0 for the configured amount), writing back
  // the number added; 1 grown, 0 not.
  virtual int grow(int* slots) {
    (void)slots;
    return 0;
  }
  // 1 set, 0 refused, -1 the option set is not valid.
  virtual int setOpt(const char* tag, const char* value) = 0;
  virtual int setOpt(const char* tag, int value) = 0;
  virtual int clrOpt(const char* tag) = 0;
  virtual const char* getOpt(const char* tag) = 0;
  virtual const char** getOptList() = 0;
  virtual int setOptionSet(const char* text) = 0;
  virtual void clrAll() = 0;
  virtual int getOptionCount() = 0;
  // The queue error of the last failed operation, 0 after one that cleared it.
  virtual int errorNumber() = 0;
  virtual const char* errorText() = 0;
  virtual void dump() = 0;
};

#endif  // ZQ_QUEUE_SRC_VQUEUE_H_
