/*
 * Owns each connection from add until remove and gives it a handle counted up from 1. One mutex
 * guards the map and the counter together.
 */
#include "platform/mqi/ConnectionTable.h"

#include <climits>

namespace zqmq {

ConnectionTable& ConnectionTable::instance() {
  // Never destroyed, so that a call made while the process exits finds it.
  static ConnectionTable* table = new ConnectionTable;
  return *table;
}

MQHCONN ConnectionTable::add(std::unique_ptr<MqConnection> connection) {
  std::lock_guard<std::mutex> lock(mutex_);
  // INT_MAX itself is never handed out, so next_ cannot overflow.
  if (next_ == INT_MAX) return MQHC_UNUSABLE_HCONN;
  MQHCONN hconn = next_++;
  connections_[hconn] = std::move(connection);
  return hconn;
}

// The pointer outlives the lock taken here, but only until remove gives the connection away.
MqConnection* ConnectionTable::find(MQHCONN hconn) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = connections_.find(hconn);
  return found == connections_.end() ? nullptr : found->second.get();
}

std::unique_ptr<MqConnection> ConnectionTable::remove(MQHCONN hconn) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = connections_.find(hconn);
  if (found == connections_.end()) return nullptr;
  std::unique_ptr<MqConnection> connection = std::move(found->second);
  connections_.erase(found);
  return connection;
}

}  // namespace zqmq
