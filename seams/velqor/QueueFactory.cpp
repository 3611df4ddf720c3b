// The database build keeps its queues in the queue tables of the session's
// database.
#include "interface/QueueFactory.h"

#include "queue/src/ZQQQueue.h"
#include "sqlapi/DbmsSession.h"

VQueue* OpenSessionQueue(const char* queueName, DbmsSession* session, int section) {
  return CreateQueue(queueName, session, session->dbmsType(), section);
}
