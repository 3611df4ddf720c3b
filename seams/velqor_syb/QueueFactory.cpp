// The second build keeps its queues on the queue manager, on queue-manager
// sessions only. The options a caller sets on such a queue travel inside
// every message it puts, whatever qinterop.cfg says of the envelope.
#include "interface/QueueFactory.h"

#include "queue/qlv/QLVQueue.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

VQueue* OpenSessionQueue(const char* queueName, DbmsSession* session, int section) {
  int type = session->dbmsType();
  QLVQueue* queue = OpenQLVQueue(queueName, session, type, section);
  if (queue != nullptr && type == kDbmsQueueManager) queue->setEnvelope(1);
  return queue;
}
