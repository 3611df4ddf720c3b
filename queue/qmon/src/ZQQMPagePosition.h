#ifndef ZQ_QUEUE_QMON_SRC_ZQQMPAGEPOSITION_H_
#define ZQ_QUEUE_QMON_SRC_ZQQMPAGEPOSITION_H_

// Where a page operation left its queue section: the values of the control
// row that the page read or write returned. The monitor lives with the
// session layer, below the queue's row classes, so the section hands it
// these values rather than the row object.
struct ZQQMPagePosition {
  int queueId = -1;
  int sectionNum = -1;
  int sectionSize = -1;  // SECTN_SIZE
  int offset = -1;       // QUE_OFFSET
  int wrap = -1;         // WRAP_CNT
  int disabled = -1;     // QUE_DISBL
};

#endif  // ZQ_QUEUE_QMON_SRC_ZQQMPAGEPOSITION_H_
