// A message at the head of a table queue that a get can never deliver: the
// get answers the corrupt message's code, leaves the unit of work to the
// caller and logs where the message stands and why; the admin command's
// work shows it and deletes it or moves it to another queue, and then the
// messages behind it are delivered in order.
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "queue/src/ZQQQueue.h"
#include "queue/src/ZQQQueueErrors.h"
#include "schema/queue_routines/QueueAdmin.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "testsupport/ProgramOutput.h"
#include "tools/transport/ZQTestSupport.h"

namespace {

std::string zqdbadmin(const std::string& arguments) {
  std::string commandLine = ZQDBADMIN_PROGRAM;
  commandLine += ' ';
  commandLine += arguments;
  return zqtest::programOutput(commandLine);
}

TEST(TableQueueHead, AnUndeliverableHeadIsShownAndClearedBehindNothingLost) {
  struct Case {
    const char* name;
    const char* forge;  // applied to the head page
    int error;
    const char* reason;
    const char* action;
  };
  const Case cases[] = {
      {"page count against size", "MSG_TOT = 2", kZQQPagesMismatch, "its 2 pages do not match its size of", "delete"},
      {"first page not page 1", "MSG_SEG = 2", kZQQBadSequence, "its first page says it is page 2", "move DEAD"},
  };
  zqqschema::QueueTestServer server;
  ASSERT_TRUE(server.status().ok());
  for (const char* name : {"ORDERS", "DEAD"}) ASSERT_TRUE(zqqschema::createTableQueue(server.admin(), name, {6}).ok());
  std::unique_ptr<DbmsSession> session(OpenDbmsSession(server.server().c_str(), zqqschema::QueueTestServer::kUser,
                                                       server.password().c_str(), "db", kDbmsOracle));
  ASSERT_TRUE(session && session->ok());
  std::unique_ptr<VQueue> queue(CreateQueue("ORDERS", session.get(), kDbmsOracle, 0));
  ASSERT_NE(queue, nullptr);
  // The page after the get position of ORDERS section 0.
  const std::string headPage =
      "(SELECT s.SLOT_PHY_LOW + (c.QUE_OFFSET + 1) % c.SECTN_SIZE - s.SLOT_LGCL_LOW FROM ZQQ_CNTL c, ZQQ_SEG s,"
      " ZQQ_CHARSTCS q WHERE q.QUE_NAME = 'ORDERS' AND c.QUE_ID = q.QUE_ID AND c.SECTN_NUM = 0 AND c.CNTL_TYPE = 2"
      " AND s.QUE_ID = q.QUE_ID AND s.SECTN_NUM = 0"
      " AND (c.QUE_OFFSET + 1) % c.SECTN_SIZE BETWEEN s.SLOT_LGCL_LOW AND s.SLOT_LGCL_HI)";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::string body : {"bad", "one", "two"}) {
      ASSERT_EQ(queue->put(body.data(), 3), 1) << queue->errorText();
    }
    ASSERT_EQ(session->commitTransaction(nullptr), 1);
    ASSERT_TRUE(server.run(std::string("UPDATE ZQQ_SLOT SET ") + c.forge + " WHERE SLOT = " + headPage + ";").ok());

    zqqschema::TableQueueHead head;
    ASSERT_TRUE(zqqschema::tableQueueHead(server.admin(), "ORDERS", 0, zqqschema::HeadAction::kShow, "", &head).ok());
    ASSERT_TRUE(head.found);
    EXPECT_EQ(head.undeliverable.rfind(c.reason, 0), 0u) << head.undeliverable;
    EXPECT_EQ(head.waitingPages, 3);
    const std::string slot = "slot " + std::to_string(head.offset) + " (pass " + std::to_string(head.wrap) + ")";
    {
      ZQCapturedLog log;
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(queue->get(), nullptr);
        EXPECT_EQ(queue->errorNumber(), c.error);
        ASSERT_EQ(session->rollbackTransaction(nullptr), 1);
      }
      // The log names the slot the command shows.
      int logged = 0;
      for (const std::string& line : log.lines()) logged += line.find(slot) != std::string::npos;
      EXPECT_EQ(logged, 2) << slot;
    }
    const std::string shown = zqdbadmin("head " + server.server() + " ORDERS 0");
    EXPECT_NE(shown.find("the message at " + slot), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string("a get refuses it: ") + c.reason), std::string::npos) << shown;
    const std::string cleared = zqdbadmin("head " + server.server() + " ORDERS 0 " + c.action);
    EXPECT_NE(cleared.find("the message at " + slot + " of queue ORDERS section 0"), std::string::npos) << cleared;

    for (const char* expected : {"one", "two"}) {
      ZqmsgStruct* got = queue->get();
      ASSERT_NE(got, nullptr) << queue->errorText();
      EXPECT_EQ(std::string(got->data, static_cast<size_t>(got->length)), expected);
    }
    EXPECT_EQ(queue->get(), nullptr);
    EXPECT_EQ(queue->errorNumber(), kZQQEmpty);
    ASSERT_EQ(session->commitTransaction(nullptr), 1);
  }

  // The moved message waits on DEAD as it was; nothing else is there.
  zqqschema::TableQueueHead moved;
  ASSERT_TRUE(zqqschema::tableQueueHead(server.admin(), "DEAD", 0, zqqschema::HeadAction::kShow, "", &moved).ok());
  EXPECT_TRUE(moved.found);
  EXPECT_EQ(moved.waitingPages, 1);
  EXPECT_EQ(moved.messageSegment, 2);
  EXPECT_FALSE(moved.undeliverable.empty());
  // Nothing left to clear, no such queue or section, no room or no target:
  // refused, and nothing changes.
  struct Refused {
    const char* queue;
    int section;
    zqqschema::HeadAction action;
    const char* target;
  };
  const Refused refused[] = {{"ORDERS", 0, zqqschema::HeadAction::kDelete, ""},
                             {"NONE", 0, zqqschema::HeadAction::kShow, ""},
                             {"ORDERS", 1, zqqschema::HeadAction::kShow, ""},
                             {"DEAD", 0, zqqschema::HeadAction::kMove, "NONE"},
                             {"DEAD", 0, zqqschema::HeadAction::kMove, "DEAD"}};
  for (const Refused& r : refused) {
    zqqschema::TableQueueHead head;
    EXPECT_FALSE(zqqschema::tableQueueHead(server.admin(), r.queue, r.section, r.action, r.target, &head).ok())
        << r.queue << " " << r.section << " " << r.target;
  }
  ASSERT_TRUE(zqqschema::tableQueueHead(server.admin(), "DEAD", 0, zqqschema::HeadAction::kShow, "", &moved).ok());
  EXPECT_EQ(moved.waitingPages, 1);
}

}  // namespace
