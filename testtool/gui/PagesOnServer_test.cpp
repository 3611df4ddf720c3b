// Both format pages on a server made with the schema and the format
// fixtures, through the control library as the program loads it.
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "gtest/gtest.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "schema/routines/FormatTestServer.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/InputBlock.h"
#include "testtool/gui/TestFormatPage.h"
#include "testtool/gui/TestReformatPage.h"

namespace {

TEST(PagesOnServer, ParseAndReformatTheCustomerFixture) {
  zqschema::FormatTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  for (const char* fixture : {"flat_cust.sql", "reformat_cust.sql"}) ASSERT_TRUE(server.loadFixture(fixture).ok());
  ControlFactory controls(ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary);
  MemorySettings settings;
  ScriptedPrompt prompt;
  ScriptedLogin login;
  login.type = [&](FormLoginFDXStruct& record) {
    record.server = server.path();
    record.userId = zqschema::FormatTestServer::kUser;
    record.password = zqschema::FormatTestServer::password();
  };
  ToolContext context{controls, settings, prompt, {}};
  FormMain window(context, login);
  ASSERT_TRUE(window.create());
  window.show();

  window.tabs()->setCurrentIndex(1);
  auto* format = static_cast<TestFormatPage*>(window.page(1));
  format->input().setSource(kSourceScreen);
  format->input().messageFieldLeft("acme|0042|X1", true);
  format->input().msgTypeField = "FLAT_CUST";
  format->inputBlock()->refresh();
  format->test();
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  ASSERT_EQ(format->tree()->topLevelItemCount(), 1);
  EXPECT_EQ(format->tree()->topLevelItem(0)->text(0), "FLAT_CUST");
  QTreeWidget* list = format->fieldList();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(1)->text(0), "QTY");
  EXPECT_EQ(list->topLevelItem(1)->text(3), "0042");
  EXPECT_TRUE(SaveSnapshot(window, "TestFormatOnServer"));

  window.tabs()->setCurrentIndex(2);
  auto* reformat = static_cast<TestReformatPage*>(window.page(2));
  reformat->input().setSource(kSourceScreen);
  reformat->input().messageFieldLeft("acme|0042|X1", true);
  reformat->input().msgTypeField = "FLAT_CUST";
  reformat->inputBlock()->refresh();
  reformat->reformat().outputMsgTypeField = "REFORMAT_CUST";
  reformat->refreshOutput();
  reformat->test();
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  EXPECT_EQ(reformat->reformat().output().bytes(), "0042-ACME");
  EXPECT_TRUE(SaveSnapshot(window, "TestReformatOnServer"));
}

TEST(PagesOnServer, AReformattedMessageGoesOnAQueueAndComesBackWithItsGroupAndType) {
  zqqschema::QueueTestServer server;
  ASSERT_TRUE(server.status().ok());
  zqqschema::QueueLayout layout;
  layout.name = "ORDERS";
  ASSERT_TRUE(server.createQueue(layout).ok());
  for (const char* fixture : {"flat_cust.sql", "reformat_cust.sql"}) {
    std::ifstream file(zqschema::formatFixturePath(fixture));
    std::stringstream sql;
    sql << file.rdbuf();
    ASSERT_TRUE(server.run(sql.str()).ok()) << fixture;
  }
  ControlFactory controls(ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary);
  MemorySettings settings;
  ScriptedPrompt prompt;
  ScriptedLogin login;
  login.type = [&](FormLoginFDXStruct& record) {
    record.server = server.server();
    record.userId = zqqschema::QueueTestServer::kUser;
    record.password = server.password();
  };
  ToolContext context{controls, settings, prompt, {}};
  FormMain window(context, login);
  ASSERT_TRUE(window.create());

  auto* reformat = static_cast<TestReformatPage*>(window.page(2));
  reformat->input().setSource(kSourceScreen);
  reformat->input().messageFieldLeft("acme|0042|X1", true);
  reformat->input().msgTypeField = "FLAT_CUST";
  ReformatTest& output = reformat->reformat();
  output.setOutputMode(kOutputQueue);
  output.outputNameField = "ORDERS";
  output.outputAppGroupField = "G1";
  output.outputMsgTypeField = "REFORMAT_CUST";
  ASSERT_EQ(output.test(), ReformatTest::Result::kDelivered) << prompt.errors.front();

  // Read back on another page: with auto rollback twice the same message,
  // then taken for good; the options fill the group and type boxes.
  MessageInput& input = static_cast<TestFormatPage*>(window.page(1))->input();
  input.nameField = "ORDERS";
  input.options.autoRollback = true;
  for (int read = 0; read < 2; ++read) {
    ASSERT_TRUE(input.getMessage()) << prompt.errors.front();
    EXPECT_EQ(input.message().bytes(), "0042-ACME");
  }
  EXPECT_EQ(input.appGroupField, "G1");
  EXPECT_EQ(input.msgTypeField, "REFORMAT_CUST");
  input.options.autoRollback = false;
  ASSERT_TRUE(input.getMessage());
  EXPECT_FALSE(input.getMessage());
  ASSERT_EQ(prompt.errors.size(), 1u);
  EXPECT_EQ(prompt.errors[0].rfind("Could not get message from queue[ORDERS].\nError Code     = ", 0), 0u);
}

}  // namespace
