#include "queue/qlv/QLVConnection.h"

#include <string>

#include "platform/mqi/ManagerLog.h"
#include "queue/qlv/QLVReasonText.h"
#include "tools/error/ZQError.h"

namespace {

// The manager's own lines (a message at the head of a queue that a get
// refused, and where it stands) go to the system's log, as critical: every
// message behind it waits until an operator clears it.
void logManagerLine(const std::string& line) {
  ZQError error(MQRC_UNEXPECTED_ERROR, "embedded queue manager", line.c_str());
  error.setSeverity(4);
  error.report();
}

}  // namespace

QLVConnection::QLVConnection(const char* queueManagerName) {
  zqmq::setManagerLog(logManagerLine);
  std::string name(queueManagerName != nullptr ? queueManagerName : "");
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  MQCONN(name.c_str(), &handle_, &completionCode_, &reasonCode_);
  if (completionCode_ == MQCC_OK && reasonCode_ == MQRC_NONE) {
    connected_ = 1;
  } else {
    handle_ = 0;
  }
}

QLVConnection::~QLVConnection() {
  connected_ = 0;
  if (handle_ == 0) return;
  MQBACK(handle_, &completionCode_, &reasonCode_);
  MQDISC(&handle_, &completionCode_, &reasonCode_);
}

int QLVConnection::commit() {
  MQCMIT(handle_, &completionCode_, &reasonCode_);
  return completionCode_ == MQCC_OK && reasonCode_ == MQRC_NONE ? 1 : 0;
}

int QLVConnection::backout() {
  MQBACK(handle_, &completionCode_, &reasonCode_);
  return completionCode_ == MQCC_OK && reasonCode_ == MQRC_NONE ? 1 : 0;
}

const char* QLVConnection::reasonText() {
  reasonText_ = QLVReasonText(completionCode_, reasonCode_);
  return reasonText_.c_str();
}
