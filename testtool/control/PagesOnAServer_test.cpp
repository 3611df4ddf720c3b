// The pages' tests as the program runs them, through the controls of the
// chosen build, on a server that holds the customer formats, reformat and
// rules and a table queue.
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "platform/common/LockWait.h"
#include "platform/common/StoreLog.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "schema/routines/SchemaFiles.h"
#include "testtool/core/ControlFactory.h"
#include "testtool/core/FormatTest.h"
#include "testtool/core/MessageInput.h"
#include "testtool/core/QueueLoad.h"
#include "testtool/core/ReformatTest.h"
#include "testtool/core/RuleTest.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/TestDoubles.h"

namespace {

constexpr const char* kQueue = "LOAD_Q";

// The program after its log-on: the database session the formatter and the
// rule engine read on, and the queue session its loads put on.
struct LoggedOnTool {
  explicit LoggedOnTool(const zqqschema::QueueTestServer& server) {
    TypedLogin typing(server.server(), zqqschema::QueueTestServer::kUser, server.password());
    ConnectSessions(*objs, settings, prompt, typing, handles);
  }

  std::string lastError() const { return prompt.errors.empty() ? "" : prompt.errors.back(); }

  // The message the pages test, typed in their box.
  void type(MessageInput& input, const std::string& message) {
    input.setSource(kSourceScreen);
    input.messageFieldLeft(message, true);
    input.appGroupField = "CUST_ROUTING";
    input.msgTypeField = "FLAT_CUST";
  }

  ControlFactory factory{ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary};
  std::unique_ptr<ZQObjs> objs = factory.createObjs(kObjsProgId);
  std::unique_ptr<ZQMgrs> mgrs = factory.createMgrs(kMgrsProgId);
  MemorySettings settings;
  ScriptedPrompt prompt;
  SessionHandles handles;
};

// A test reads the formats or rules it needs on the database session; what
// it read must not stay held once the test has answered. A read left open
// keeps the server's log from being cut back: the log then grows with every
// put of the program and of every other on the server, and once it is past
// what a reader may hold (32 MB) every put that adds is refused, however
// long the user waits. So after each test the Load Q page of the same
// program puts a message, and the log its commit left is cut back at once
// by another connection, as the next writer past the limit would cut it.
TEST(PagesOnAServer, NoPagesTestKeepsAReadThatHoldsTheLog) {
  zqqschema::QueueTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  zqqschema::QueueLayout layout;
  layout.name = kQueue;
  layout.sectionSizes = {200};
  ASSERT_TRUE(server.createQueue(layout).ok());
  for (const char* fixture : {"formats/flat_cust.sql", "formats/reformat_cust.sql", "rules/flat_cust_rules.sql"}) {
    ASSERT_TRUE(server.admin().runSqlFile(zqschema::testDataPath(fixture)).ok()) << fixture;
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(server.admin().path().c_str(), &other), SQLITE_OK);
  zqplatform::LockWait wait;

  struct Case {
    const char* page;
    // Runs the page's test on a message typed in the tool; true when it
    // answered as it does for that message.
    std::function<bool(LoggedOnTool&, MessageInput&)> test;
  };
  const Case cases[] = {
      {"Test Format",
       [](LoggedOnTool& tool, MessageInput& input) {
         return FormatTest(*tool.objs, tool.handles, tool.prompt, input).test() == FormatTest::Result::kParsed;
       }},
      {"Test Reformat",
       [](LoggedOnTool& tool, MessageInput& input) {
         ReformatTest page(*tool.objs, tool.handles, tool.prompt, input);
         page.setOutputMode(kOutputScreen);
         page.outputMsgTypeField = "REFORMAT_CUST";
         return page.test() == ReformatTest::Result::kDelivered && page.outputMessageField == "0042-ACME";
       }},
      {"Test Rule",
       [](LoggedOnTool& tool, MessageInput& input) {
         RuleTest page(*tool.objs, *tool.mgrs, tool.handles, tool.prompt, input);
         return page.test() == RuleTest::Result::kEvaluated;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    LoggedOnTool tool(server);
    ASSERT_TRUE(tool.prompt.errors.empty()) << tool.prompt.errors.front();
    MessageInput tested(*tool.objs, tool.handles, tool.prompt, tool.settings, "test");
    tool.type(tested, "acme|0042|X1");
    ASSERT_TRUE(c.test(tool, tested)) << tool.lastError();

    MessageInput loaded(*tool.objs, tool.handles, tool.prompt, tool.settings, "load", ReadRules::ForLoading());
    std::string message(64 << 10, 'c');
    message += "|0042|X1";
    tool.type(loaded, message);
    QueueLoad load(*tool.objs, tool.handles, tool.prompt, loaded);
    load.loadQueueField = kQueue;
    ASSERT_EQ(load.run(), QueueLoad::Result::kLoaded) << tool.lastError();
    EXPECT_EQ(zqplatform::cutLog(other, &wait), zqplatform::LogCut::kCut);
  }
  sqlite3_close(other);
}

}  // namespace
