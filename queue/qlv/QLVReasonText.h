// The text of a queue-manager call's outcome, as sessions and queues report
// it: "CC: 2, MQCC_FAILED RC: 2059, MQRC_Q_MGR_NOT_AVAILABLE".
#ifndef ZQ_QUEUE_QLV_QLVREASONTEXT_H_
#define ZQ_QUEUE_QLV_QLVREASONTEXT_H_

#include <string>

// The reason code a queue reports when a buffer it needs cannot be made;
// no code of the queue manager's own.
constexpr long kQLVNoMemory = 99990;

// The completion code's name (MQCC_UNKNOWN for a code the interface does
// not define) and the reason code's constant name (MQRC_UNKNOWN likewise;
// "new() returned null" for kQLVNoMemory).
std::string QLVReasonText(long completionCode, long reasonCode);

#endif  // ZQ_QUEUE_QLV_QLVREASONTEXT_H_
