// The queue object behind ZQQueue: each build of the object library makes
// its own kind of queue, in a source file of its own.
#ifndef ZQ_INTERFACE_QUEUEFACTORY_H_
#define ZQ_INTERFACE_QUEUEFACTORY_H_

class DbmsSession;
class VQueue;

// A new queue on a session that answers ok, for a non-empty name; null when
// the build keeps no queues on sessions of that type or memory runs out.
// The caller owns the queue, which may still answer ok 0.
VQueue* OpenSessionQueue(const char* queueName, DbmsSession* session, int section);

#endif  // ZQ_INTERFACE_QUEUEFACTORY_H_
