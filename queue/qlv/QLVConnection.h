// One connection to a queue manager: connected at construction, its unit of
// work backed out and the connection closed at destruction, so work that
// was not committed is lost with the connection.
#ifndef ZQ_QUEUE_QLV_QLVCONNECTION_H_
#define ZQ_QUEUE_QLV_QLVCONNECTION_H_

#include <string>

#include "platform/mqi/mqi.h"

class QLVConnection {
 public:
  // Names are cut to this many characters (the client interface reads at
  // most 48 of them).
  static constexpr size_t kMaxNameLength = 100;

  // Connects to the named queue manager (a blank name is the default one).
  explicit QLVConnection(const char* queueManagerName);
  ~QLVConnection();

  QLVConnection(const QLVConnection&) = delete;
  QLVConnection& operator=(const QLVConnection&) = delete;

  // 1 after a successful connect.
  int connected() const { return connected_; }
  // The handle is not 0.
  bool isConnected() const { return handle_ != 0; }
  MQHCONN handle() const { return handle_; }

  // MQCMIT and MQBACK of the unit of work: 1 when both codes are 0, else 0.
  int commit();
  int backout();

  long completionCode() const { return completionCode_; }
  long reasonCode() const { return reasonCode_; }
  // The last call's outcome (QLVReasonText.h), valid until the next call.
  const char* reasonText();

 private:
  MQHCONN handle_ = 0;
  MQLONG completionCode_ = MQCC_OK;
  MQLONG reasonCode_ = MQRC_NONE;
  int connected_ = 0;
  std::string reasonText_;
};

#endif  // ZQ_QUEUE_QLV_QLVCONNECTION_H_
