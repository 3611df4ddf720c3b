// Result codes of the queue's page routines (LIO_RESULT_CODE). The client
// turns each into a queue error; 0 is success.
#ifndef ZQ_SCHEMA_QUEUE_ROUTINES_QUEUERESULTCODES_H_
#define ZQ_SCHEMA_QUEUE_ROUTINES_QUEUERESULTCODES_H_

namespace zqqschema {

enum QueueResultCode : int {
  kQueueOk = 0,
  kQueueFull = 1,
  kQueuePutLocked = 2,
  kQueueGetLocked = 3,
  kQueueEmpty = 4,
  kPutCheckpointBusy = -1003,  // the put position is locked by another session
  kGetCheckpointBusy = -1004,  // the get or archive position is locked by another session
  kSegmentMissing = -1009,     // no segment or slot row for the next position
  kPutControlMissing = -1010,
  kGetControlMissing = -1011,
  kPutWrapInvalid = -1012,       // a later page of a put does not follow the put position
  kGetWrapInvalid = -1013,       // a later page of a get does not follow, or a page of another pass
  kPageSequenceInvalid = -1014,  // page number, page count and size do not agree
  kPageBytesMissing = -1022,     // a page claims more of its message than its blocks hold
};

}  // namespace zqqschema

#endif  // ZQ_SCHEMA_QUEUE_ROUTINES_QUEUERESULTCODES_H_
