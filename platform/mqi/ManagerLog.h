// What the manager has to say beside a call's reason code: a message at the
// head of a queue that a get refused, where it stands and why, so that an
// operator can find it and clear it (zqmqadmin head); a connect's file that
// is no manager's, and why; the cause of each MQRC_RESOURCE_PROBLEM,
// MQRC_UNEXPECTED_ERROR and MQRC_Q_MGR_NOT_AVAILABLE a call answers. The manager keeps no
// log of its own; the layer above hands it one. Without one, lines are
// dropped.
#ifndef ZQ_PLATFORM_MQI_MANAGERLOG_H_
#define ZQ_PLATFORM_MQI_MANAGERLOG_H_

#include <string>

namespace zqmq {

using ManagerLogSink = void (*)(const std::string& line);

// For the whole process; nullptr drops lines again.
void setManagerLog(ManagerLogSink sink);
void writeManagerLog(const std::string& line);

}  // namespace zqmq

#endif  // ZQ_PLATFORM_MQI_MANAGERLOG_H_
