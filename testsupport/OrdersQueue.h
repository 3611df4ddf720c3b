// The queue the put-and-get tests share: ORDERS, with a section 0 of 10
// slots and a section 1 of 4, made on a fresh queue test server. The tests
// differ only in how they log on to it.
#ifndef ZQ_TESTSUPPORT_ORDERSQUEUE_H_
#define ZQ_TESTSUPPORT_ORDERSQUEUE_H_

#include <gtest/gtest.h>

#include "schema/queue_routines/QueueTestServer.h"

namespace testsupport {

inline constexpr const char* kOrdersQueue = "ORDERS";

// Makes ORDERS on the server: a failure names the server's set-up or the
// queue's creation that failed.
inline ::testing::AssertionResult makeOrdersQueue(zqqschema::QueueTestServer& server) {
  if (!server.status().ok()) return ::testing::AssertionFailure() << "server: " << server.status().text;
  zqqschema::QueueLayout layout;
  layout.name = kOrdersQueue;
  layout.sectionSizes = {10, 4};
  const zqdb::DbStatus made = server.createQueue(layout);
  if (!made.ok()) return ::testing::AssertionFailure() << "queue: " << made.text;
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport

#endif  // ZQ_TESTSUPPORT_ORDERSQUEUE_H_
