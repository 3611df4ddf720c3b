// The process's connections by handle. Handles are never used twice in a
// process, so a handle kept after its connection went is refused, not taken
// for a newer connection. The table may be used from several threads; one
// connection is used by one thread at a time.
#ifndef ZQ_PLATFORM_MQI_CONNECTIONTABLE_H_
#define ZQ_PLATFORM_MQI_CONNECTIONTABLE_H_

#include <map>
#include <memory>
#include <mutex>

#include "platform/mqi/MqConnection.h"
#include "platform/mqi/mqi.h"

namespace zqmq {

class ConnectionTable {
 public:
  static ConnectionTable& instance();

  // The new connection's handle, or MQHC_UNUSABLE_HCONN when handles ran out.
  MQHCONN add(std::unique_ptr<MqConnection> connection);
  // Null for a handle that names no connection.
  MqConnection* find(MQHCONN hconn);
  std::unique_ptr<MqConnection> remove(MQHCONN hconn);

 private:
  std::mutex mutex_;
  std::map<MQHCONN, std::unique_ptr<MqConnection>> connections_;
  MQHCONN next_ = 1;
};

}  // namespace zqmq

#endif  // ZQ_PLATFORM_MQI_CONNECTIONTABLE_H_
