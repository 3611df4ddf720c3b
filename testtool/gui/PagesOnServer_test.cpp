// The pages on servers made with the schema and the format and rules
// fixtures, through the control libraries as the program loads them.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "gtest/gtest.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "schema/routines/FormatTestServer.h"
#include "schema/routines/SchemaFiles.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/InputBlock.h"
#include "testtool/gui/TestFormatPage.h"
#include "testtool/gui/TestReformatPage.h"
#include "testtool/gui/TestRulePage.h"
#include "testtool/gui/WidgetDriving.h"

namespace {

// Runs one message through two pages of the same window. Test Format has to split it into its
// fields, then Test Reformat has to build another message from it. Both pages use the formats
// loaded here, so both fixtures go in before the window is made.
TEST(PagesOnServer, ParseAndReformatTheCustomerFixture) {
  zqschema::FormatTestServer server;
  // Declared before the window, so it is destroyed after it: the server is still there while the
  // window goes away. The other tests keep the same order.
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  for (const char* fixture : {"flat_cust.sql", "reformat_cust.sql"}) ASSERT_TRUE(server.loadFixture(fixture).ok());
  WindowOnServer tool(server.path(), zqschema::FormatTestServer::kUser, zqschema::FormatTestServer::password());
  ASSERT_TRUE(tool.create());
  FormMain& window = tool.window;
  ScriptedPrompt& prompt = tool.prompt;
  window.show();

  window.tabs()->setCurrentIndex(1);
  // The cast is unchecked: the page number has to belong to the class named, and it is the same
  // number as the tab's index.
  auto* format = static_cast<TestFormatPage*>(window.page(1));
  TypeMessage(format->inputBlock(), format->input(), "acme|0042|X1", "FLAT_CUST");
  format->test();
  // The streamed text is evaluated only when the assertion fails, and the list then has a front
  // element to print.
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  ASSERT_EQ(format->tree()->topLevelItemCount(), 1);
  EXPECT_EQ(format->tree()->topLevelItem(0)->text(0), "FLAT_CUST");
  QTreeWidget* list = format->fieldList();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(1)->text(0), "QTY");
  // The second of the three fields of "acme|0042|X1". Column 3 gives the value as it stands in the
  // message, so the leading zeros stay: "0042", not "42".
  EXPECT_EQ(list->topLevelItem(1)->text(3), "0042");
  EXPECT_TRUE(SaveSnapshot(window, "TestFormatOnServer"));

  window.tabs()->setCurrentIndex(2);
  auto* reformat = static_cast<TestReformatPage*>(window.page(2));
  TypeMessage(reformat->inputBlock(), reformat->input(), "acme|0042|X1", "FLAT_CUST");
  reformat->reformat().outputMsgTypeField = "REFORMAT_CUST";
  // The output type was set on the page's object and not through a widget, so the page is
  // refreshed before the run.
  reformat->refreshOutput();
  reformat->test();
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  // The quantity comes first with its zeros kept, then the customer in capitals. The third field,
  // X1, does not appear in the output.
  EXPECT_EQ(reformat->reformat().output().bytes(), "0042-ACME");
  EXPECT_TRUE(SaveSnapshot(window, "TestReformatOnServer"));
}

// A message ended by CR LF, pasted into the field, parses as the same
// message read from a file does (the record read with its line feed
// appended, as the options say).
TEST(PagesOnServer, AMessageEndedByCrLfParsesFromTheScreenAsFromAFile) {
  zqschema::FormatTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  ASSERT_TRUE(server.loadFixture("flat_parse.sql").ok());
  WindowOnServer tool(server.path(), zqschema::FormatTestServer::kUser, zqschema::FormatTestServer::password());
  ASSERT_TRUE(tool.create());
  tool.window.show();
  tool.window.tabs()->setCurrentIndex(1);
  auto* page = tool.page<TestFormatPage>(1);
  // Ten bytes: two tags of four bytes each, then CR and LF. B stands before A so that the order of
  // the fields can be checked as well.
  const std::string message = "B=2;A=1;\r\n";
  QTemporaryDir folder;
  const std::string file = folder.filePath("tags.txt").toStdString();
  // Binary mode keeps the CR LF from being translated on a platform that does so. The stream is a
  // temporary: it is flushed and closed at the end of this statement, before the page reads the
  // file.
  std::ofstream(file, std::ios::binary) << message;
  // Copies the names and values out of the list on each call, so the result of the first run can
  // still be compared after the second has filled the list again.
  auto fields = [&] {
    std::vector<std::pair<std::string, std::string>> shown;
    QTreeWidget* list = page->fieldList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      shown.emplace_back(list->topLevelItem(i)->text(0).toStdString(), list->topLevelItem(i)->text(3).toStdString());
    return shown;
  };

  click(page, "optb_file");
  page->input().options.appendDelimiter = true;
  // With the file source chosen, the queue name box takes the path of the file.
  type(page, "textb_queueName", file);
  type(page, "textb_msgType", "FLAT_TAGS");
  click(page, "cb_test");
  ASSERT_TRUE(tool.prompt.errors.empty()) << tool.prompt.errors.front();
  const auto fromFile = fields();
  // Checked against literal values first: otherwise two runs that both showed nothing would pass
  // the comparison at the end. The fields come in message order, and neither value carries a line
  // end.
  EXPECT_EQ(fromFile, (std::vector<std::pair<std::string, std::string>>{{"FP_B", "2"}, {"FP_A", "1"}}));

  click(page, "optb_screen");
  QPlainTextEdit* field = page->inputBlock()->messageField();
  field->setFocus();
  // With everything selected, the paste replaces the whole document. MessageField then keeps the
  // pasted bytes as its text, CR LF included, instead of reading them back from its rows.
  field->selectAll();
  QApplication::clipboard()->setText(QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size())));
  // A real key press, so that the text takes the user's way in: through keyPressEvent and the
  // view's own paste to insertFromMimeData.
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  click(page, "cb_test");
  ASSERT_TRUE(tool.prompt.errors.empty()) << tool.prompt.errors.front();
  EXPECT_EQ(fields(), fromFile);
}

// Drives the pages' input and output objects directly, without showing the window: one page puts
// its output on a queue, and another reads it from there.
TEST(PagesOnServer, AReformattedMessageGoesOnAQueueAndComesBackWithItsGroupAndType) {
  zqqschema::QueueTestServer server;
  ASSERT_TRUE(server.status().ok());
  zqqschema::QueueLayout layout;
  layout.name = "ORDERS";
  ASSERT_TRUE(server.createQueue(layout).ok());
  for (const char* fixture : {"flat_cust.sql", "reformat_cust.sql"}) {
    ASSERT_TRUE(server.run(FileText(zqschema::formatFixturePath(fixture))).ok()) << fixture;
  }
  WindowOnServer tool(server.server(), zqqschema::QueueTestServer::kUser, server.password());
  ASSERT_TRUE(tool.create());
  FormMain& window = tool.window;
  ScriptedPrompt& prompt = tool.prompt;

  auto* reformat = static_cast<TestReformatPage*>(window.page(2));
  TypeMessage(reformat->inputBlock(), reformat->input(), "acme|0042|X1", "FLAT_CUST");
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
  // Nothing in this test sets these two on the input: they are the group and type the output was
  // put with, brought back by the read.
  EXPECT_EQ(input.appGroupField, "G1");
  EXPECT_EQ(input.msgTypeField, "REFORMAT_CUST");
  input.options.autoRollback = false;
  ASSERT_TRUE(input.getMessage());
  EXPECT_FALSE(input.getMessage());
  // Exactly one error, from the read that found the queue empty: the reads before it reported
  // none.
  ASSERT_EQ(prompt.errors.size(), 1u);
  // Searching backwards from position 0 can match only there, so this tests how the text starts.
  // The error code that follows is left out of the comparison.
  EXPECT_EQ(prompt.errors[0].rfind("Could not get message from queue[ORDERS].\nError Code     = ", 0), 0u);
}

// The item's text and, indented below it, its children's, for the open
// items only.
std::string shownTree(const QTreeWidgetItem* item, int depth = 0) {
  // Two spaces for each level: an item at depth 3 is indented by six.
  std::string out = std::string(2 * depth, ' ') + item->text(0).toStdString() + "\n";
  if (!item->isExpanded()) return out;
  for (int i = 0; i < item->childCount(); ++i) out += shownTree(item->child(i), depth + 1);
  return out;
}

TEST(PagesOnServer, TestRuleShowsTheHitAndMissedRulesOfTheCustomerFixture) {
  zqschema::FormatTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  for (const char* fixture : {"formats/flat_cust.sql", "rules/flat_cust_rules.sql"}) {
    ASSERT_TRUE(server.admin().runSqlFile(zqschema::testDataPath(fixture)).ok()) << fixture;
  }
  // BIG_ORDER's subscription ARCHIVE loses its one action.
  ASSERT_TRUE(server.admin().runSqlText("DELETE FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND SUBN_ID = 3").ok());
  WindowOnServer tool(server.path(), zqschema::FormatTestServer::kUser, zqschema::FormatTestServer::password());
  ASSERT_TRUE(tool.create());
  FormMain& window = tool.window;
  ScriptedPrompt& prompt = tool.prompt;
  window.show();
  window.tabs()->setCurrentIndex(3);
  auto* page = static_cast<TestRulePage*>(window.page(3));
  // The quantity 42 is over 40, so BIG_ORDER hits, but not over 500, so HUGE_ORDER misses.
  // ZENITH_OR_SMALL hits through its second choice: the customer is not zenith, but 42 is below
  // 100.25.
  TypeMessage(page->inputBlock(), page->input(), "acme|0042|X1", "FLAT_CUST", "CUST_ROUTING");
  page->test();
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  QTreeWidget* tree = page->tree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  // Spaces count, the double and trailing ones included. Each "Actions" line is at the depth of
  // its subscription, as the item after it and not as its child. The one after ARCHIVE has nothing
  // below it because its action was deleted.
  EXPECT_EQ(shownTree(tree->topLevelItem(0)),
            "Hit Rules\n"
            "  BIG_ORDER\n"
            "    Expression: \"QTY\" INT> 40\n"
            "    Subscriptions\n"
            "      ARCHIVE [Inactive] switched off\n"
            "      Actions\n"
            "      BILLING  [Active] \n"
            "      Actions\n"
            "        1 putqueue\n"
            "          1 QLV_FORMAT : MQSTR\n"
            "          2 QLV_PERSIST : PERSIST\n"
            "        2 notify\n"
            "          1 default : default\n"
            "  ACME_CODED\n"
            "    Expression: \"CUST\" STRING= \"acme\" & \"CODE\" EXIST \n"
            "    Subscriptions\n"
            "      BILLING  [Active] \n"
            "      Actions\n"
            "        1 putqueue\n"
            "          1 QLV_FORMAT : MQSTR\n"
            "          2 QLV_PERSIST : PERSIST\n"
            "        2 notify\n"
            "          1 default : default\n"
            "  ZENITH_OR_SMALL\n"
            "    Expression: \"CODE\" EXIST  & (\"CUST\" STRING= \"zenith\" | \"QTY\" FLOAT< 100.25)\n"
            "    Subscriptions\n"
            "      NOTIFY  [Active] \n"
            "      Actions\n"
            "        1 putqueue\n"
            "          1 QLV_FORMAT : MQSTR\n");
  // The missed rules are shown closed.
  QTreeWidgetItem* missed = tree->topLevelItem(1);
  // A closed item gives only its own line, so the rules below it are checked through its children.
  EXPECT_EQ(shownTree(missed), "Missed Rules\n");
  ASSERT_EQ(missed->childCount(), 1);
  EXPECT_EQ(missed->child(0)->text(0), "HUGE_ORDER");
  EXPECT_EQ(page->progressText()->text(), "");

  // Selecting an expression node shows the bare expression.
  tree->setCurrentItem(missed->child(0)->child(0));
  // The field leaves out the "Expression: " that starts the node's text in the tree.
  EXPECT_EQ(page->expressionField()->toPlainText(), "\"QTY\" INT> 500");
  tree->setCurrentItem(tree->topLevelItem(0)->child(0));
  EXPECT_TRUE(SaveSnapshot(window, "TestRuleOnServer"));

  // A message that no rule of its group hits: no customer for the
  // formatter's own rule.
  page->input().messageFieldLeft("|0042|X1", true);
  page->input().appGroupField = "KESTRIX_FORMATTER";
  // The message and the group were changed on the input object, so the block is refreshed before
  // the run.
  page->inputBlock()->refresh();
  page->test();
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
  // Fetched again after the run: the pointer from the first run need not survive the tree being
  // filled anew.
  missed = tree->topLevelItem(1);
  ASSERT_EQ(missed->childCount(), 1);
  EXPECT_EQ(missed->child(0)->text(0), "CUST_PRESENT");
}

}  // namespace
