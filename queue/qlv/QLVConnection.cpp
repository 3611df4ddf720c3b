#include "queue/qlv/QLVConnection.h"

#include "queue/qlv/QLVReasonText.h"

QLVConnection::QLVConnection(const char* queueManagerName) {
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
