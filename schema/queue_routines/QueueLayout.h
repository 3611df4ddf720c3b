// SQL that lays out queues in the queue tables: a queue with its sections,
// each on one segment of fresh physical slots, and free ranges of the slot
// pool. Used by the admin tools and the tests to make queues; the libraries
// never create queues themselves.
#ifndef ZQ_SCHEMA_QUEUE_ROUTINES_QUEUELAYOUT_H_
#define ZQ_SCHEMA_QUEUE_ROUTINES_QUEUELAYOUT_H_

#include <string>
#include <vector>

namespace zqqschema {

struct QueueLayout {
  std::string name;
  int queueId = 1;
  std::vector<int> sectionSizes = {10};  // slots of sections 0, 1, ...
  int firstSlot = 0;                     // physical slot of section 0's logical slot 0
  int archiveStyle = 1;                  // CNTL_STYLE of the archive rows
  bool archiveEnabled = false;           // QUE_DISBL 0 on the archive rows
};

// The rows of a new queue: its characteristics, and per section the
// section row, one segment, the put, get and archive rows at offset 0 of
// pass 0, and its zeroed slot rows. Names are quoted with quotes doubled.
std::string queueLayoutSql(const QueueLayout& layout);
// What queueLayoutSql writes, in two parts: every row but the slot rows,
// and the slot rows of a range (the sections' slots follow one another
// from firstSlot), so that a large queue can be written a range at a time.
std::string queueRowsSql(const QueueLayout& layout);
std::string slotRowsSql(int firstSlot, int count);
int totalSlots(const QueueLayout& layout);

// A free range of the pool: slot rows firstSlot to firstSlot + count - 1,
// a segment of queue 0, section 0 numbered segNum, and the pool's count.
std::string freeSlotsSql(int firstSlot, int count, int segNum);

}  // namespace zqqschema

#endif  // ZQ_SCHEMA_QUEUE_ROUTINES_QUEUELAYOUT_H_
