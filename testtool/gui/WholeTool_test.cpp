// The whole tool driven through its windows, as a user would: on one server,
// log in through the login dialog, load a file of orders into a queue, and
// take the orders from that queue to test a format, reformat one into a file
// and test the rules; and with the second build, log in with a
// queue-manager session and load a queue of the queue manager.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "gtest/gtest.h"
#include "platform/mqi/QueueManagerAdmin.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "schema/routines/SchemaFiles.h"
#include "testsupport/SessionTestServer.h"
#include "testtool/gui/FormLogin.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/LoadQPage.h"
#include "testtool/gui/WidgetDriving.h"

namespace {

// On the Load Q page: orders of CUST_ROUTING / FLAT_CUST loaded into
// ORDERS, with the load option `option` (a spin box) set to `value`.
void loadOrders(QWidget* page, const char* option, int value) {
  type(page, "textb_appGroup", "CUST_ROUTING");
  type(page, "textb_msgType", "FLAT_CUST");
  type(page, "textb_loadQueue", "ORDERS");
  child<QSpinBox>(page, option)->setValue(value);
  click(page, "cb_load");
}

std::vector<std::string> childTexts(const QTreeWidgetItem* item) {
  std::vector<std::string> texts;
  for (int i = 0; i < item->childCount(); ++i) texts.push_back(item->child(i)->text(0).toStdString());
  return texts;
}

TEST(WholeTool, LoadAFileThenFormatReformatAndRulesFromTheQueue) {
  zqqschema::QueueTestServer server;
  ASSERT_TRUE(server.status().ok());
  zqqschema::QueueLayout layout;
  layout.name = "ORDERS";
  ASSERT_TRUE(server.createQueue(layout).ok());
  for (const char* fixture : {"formats/flat_cust.sql", "formats/reformat_cust.sql", "rules/flat_cust_rules.sql"}) {
    ASSERT_TRUE(server.run(FileText(zqschema::testDataPath(fixture))).ok()) << fixture;
  }
  QTemporaryDir folder;
  std::string orders = folder.filePath("orders.txt").toStdString();
  std::string reformatted = folder.filePath("reformatted.txt").toStdString();
  std::ofstream(orders) << "acme|0042|X1\nacme|0042|X1\nacme|0600|X2\n";

  ToolWithLoginDialog tool(ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary);
  FormMain& window = tool.window;
  ScriptedPrompt& prompt = tool.prompt;
  WhenModal([&](QDialog& dialog) {
    type(&dialog, "server", server.server());
    type(&dialog, "userId", zqqschema::QueueTestServer::kUser);
    type(&dialog, "password", server.password());
    dialog.accept();
  });
  ASSERT_TRUE(window.create());
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  window.show();
  auto showTab = [&](int tab) {
    QTabBar* bar = window.tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    EXPECT_EQ(window.tabs()->currentIndex(), tab);
    return window.tabs()->widget(tab);
  };

  // Load Q: the file, whole, into ORDERS with the group and type of its
  // orders, committing every two.
  QWidget* page = showTab(0);
  click(page, "optb_file");
  type(page, "textb_queueName", orders);
  loadOrders(page, "textb_commitInterval", 2);
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  EXPECT_EQ(prompt.informations,
            (std::vector<std::string>{"Success!: Successfully put 3 message(s) to queue ORDERS."}));

  // Test Format: the first order, its type taken from the message.
  page = showTab(1);
  type(page, "textb_queueName", "ORDERS");
  click(page, "cb_test");
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  EXPECT_EQ(child<QLineEdit>(page, "textb_msgType")->text(), "FLAT_CUST");
  QTreeWidget* fields = child<QTreeWidget>(page, "lv_formatResults");
  ASSERT_EQ(fields->topLevelItemCount(), 3);
  EXPECT_EQ(fields->topLevelItem(1)->text(3), "0042");

  // Test Reformat: the second order into a file.
  page = showTab(2);
  type(page, "textb_queueName", "ORDERS");
  click(page, "optb_outputFile");
  type(page, "textb_outputName", reformatted);
  type(page, "textb_outputMsgType", "REFORMAT_CUST");
  click(page, "cb_test");
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  EXPECT_EQ(FileText(reformatted), "0042-ACME\n");

  // Test Rule: the third order, a huge one.
  page = showTab(3);
  type(page, "textb_queueName", "ORDERS");
  click(page, "cb_test");
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  QTreeWidget* rules = child<QTreeWidget>(page, "tv_results");
  ASSERT_EQ(rules->topLevelItemCount(), 2);
  EXPECT_EQ(childTexts(rules->topLevelItem(0)), (std::vector<std::string>{"HUGE_ORDER", "BIG_ORDER", "ACME_CODED"}));
  EXPECT_EQ(childTexts(rules->topLevelItem(1)), (std::vector<std::string>{"ZENITH_OR_SMALL"}));
  EXPECT_TRUE(SaveSnapshot(window, "WholeTool"));
}

// A folder of queue managers with the default one made, which is also the
// current folder (where the queue-manager session reads qinterop.cfg).
class QueueManagerFolder {
 public:
  QueueManagerFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.path().toStdString());
    setenv("ZQ_MQ_DIR", folder_.path().toUtf8().constData(), 1);
    unsetenv("ZQ_MQ_DEFAULT_QMGR");
  }
  ~QueueManagerFolder() {
    std::filesystem::current_path(previous_);
    unsetenv("ZQ_MQ_DIR");
  }
  bool defineQueue(const char* queue) {
    std::unique_ptr<zqmq::QueueManagerAdmin> admin;
    return zqmq::QueueManagerAdmin::createManager("default", &error) &&
           zqmq::QueueManagerAdmin::open("default", &admin, &error) && admin->defineQueue(queue, 100, &error);
  }

  std::string error;

 private:
  QTemporaryDir folder_;
  std::filesystem::path previous_;
};

TEST(WholeTool, TheSecondBuildLogsInWithAQueueManagerSession) {
  SessionTestServer server;
  ASSERT_TRUE(server.ok());
  QueueManagerFolder managers;
  ASSERT_TRUE(managers.defineQueue("ORDERS")) << managers.error;

  ToolWithLoginDialog tool(ZQ_TESTTOOL_CONTROL_DIR, "velqor_syb");
  FormMain& window = tool.window;
  ScriptedPrompt& prompt = tool.prompt;
  bool sessionNameShown = false;
  WhenModal([&](QDialog& dialog) {
    sessionNameShown = child(&dialog, "textb_sessionName")->isVisibleTo(&dialog);
    type(&dialog, "server", server.server());
    type(&dialog, "userId", SessionTestServer::kUser);
    type(&dialog, "password", server.password());
    // The second build's database is the server's own: its file's name.
    type(&dialog, "database", std::filesystem::path(server.server()).stem().string());
    type(&dialog, "textb_sessionName", "ORDER_SESSION");
    dialog.accept();
  });
  ASSERT_TRUE(window.create());
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  EXPECT_TRUE(sessionNameShown);
  EXPECT_EQ(tool.context.handles.sessionKind, 2);
  EXPECT_NE(tool.context.handles.queueSession, 0);
  EXPECT_NE(tool.context.handles.dbSession, 0);
  ASSERT_EQ(window.tabs()->count(), 4);
  EXPECT_EQ(window.statusText(0).toStdString(), "Server:  " + server.server());
  EXPECT_FALSE(tool.settings.values.count({kSettingsKey, "SessionName"}));

  // The Load Q page puts typed messages on the queue manager's queue.
  window.show();
  QWidget* page = window.tabs()->widget(0);
  click(page, "optb_screen");
  auto* message = child<QPlainTextEdit>(page, "textb_msg");
  QTest::keyClicks(message, "acme|0042|X1");
  // The user leaves the message field.
  QFocusEvent leave(QEvent::FocusOut);
  QApplication::sendEvent(message, &leave);
  loadOrders(page, "textb_msgCount", 2);
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  EXPECT_EQ(prompt.informations,
            (std::vector<std::string>{"Success!: Successfully put 2 message(s) to queue ORDERS."}));
  // Read back from the queue, the group and type come with the message.
  click(page, "optb_queue");
  type(page, "textb_queueName", "ORDERS");
  child<QLineEdit>(page, "textb_appGroup")->clear();
  child<QLineEdit>(page, "textb_msgType")->clear();
  click(page, "cb_getMsg");
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  EXPECT_EQ(child<QPlainTextEdit>(page, "textb_msg")->toPlainText(), "acme|0042|X1");
  EXPECT_EQ(child<QLineEdit>(page, "textb_appGroup")->text(), "CUST_ROUTING");
  EXPECT_EQ(child<QLineEdit>(page, "textb_msgType")->text(), "FLAT_CUST");
  EXPECT_TRUE(SaveSnapshot(window, "SecondBuildLoadQ"));
}

}  // namespace

namespace {

// The second build's log-on refused, each time with the reason after the
// dialog's own text: a database name that is no name of the server, and a
// queue session that has no name or whose queue manager is stopped or
// missing (refused at the log-on, not at the first queue).
TEST(WholeTool, EveryRefusedLogOnOfTheSecondBuildSaysWhy) {
  SessionTestServer server;
  ASSERT_TRUE(server.ok());
  QueueManagerFolder managers;
  ASSERT_TRUE(managers.defineQueue("ORDERS")) << managers.error;
  const std::string database = std::filesystem::path(server.server()).stem().string();
  const std::string general = "General DB Error.  Use DB Handle to get specific DBMS Error.\n";
  auto notAName = [&](const std::string& name) {
    return "Could not connect to database.\n\n" + general + "database name '" + name +
           "' is not a name of the server: a letter or '_', then letters, digits, '_', '$' or '#', at most 30 "
           "characters";
  };
  auto managerAvailable = [](bool available) {
    std::unique_ptr<zqmq::QueueManagerAdmin> admin;
    std::string error;
    EXPECT_TRUE(zqmq::QueueManagerAdmin::open("default", &admin, &error) && admin->setAvailable(available, &error))
        << error;
  };
  struct Case {
    const char* name;
    std::string database;
    std::string sessionName;
    std::function<void()> before;
    std::function<void()> after;
    std::string said;
  };
  const Case cases[] = {
      {"a file name for the database", "audit.db", "QS", nullptr, nullptr, notAName("audit.db")},
      {"the server's path for the database", server.server(), "QS", nullptr, nullptr, notAName(server.server())},
      {"a database name of 36 characters", std::string(36, 'd'), "QS", nullptr, nullptr,
       notAName(std::string(36, 'd'))},
      {"no database name", "", "QS", nullptr, nullptr, "Could not connect to database.\n\nNo Database was given."},
      {"no queue session name", database, "", nullptr, nullptr,
       "Could not connect queue session.\n\nNo Queue Session Name was given."},
      {"a stopped queue manager", database, "QS", [&] { managerAvailable(false); }, [&] { managerAvailable(true); },
       "Could not connect queue session.\n\n" + general + "CC: 2, MQCC_FAILED RC: 2059, MQRC_Q_MGR_NOT_AVAILABLE"},
      {"a missing queue manager", database, "QS", [] { std::ofstream("qinterop.cfg") << "QueueManager:NOSUCH\n"; },
       [] { std::filesystem::remove("qinterop.cfg"); }, "Could not connect queue session.\n\n" + general + "CC: 2, MQCC_FAILED RC: 2058, MQRC_Q_MGR_NAME_ERROR"},
  };
  for (const Case& c : cases) {
    if (c.before) c.before();
    ToolWithLoginDialog tool(ZQ_TESTTOOL_CONTROL_DIR, "velqor_syb");
    WhenModal([&](QDialog& dialog) {
      type(&dialog, "server", server.server());
      type(&dialog, "userId", SessionTestServer::kUser);
      type(&dialog, "password", server.password());
      type(&dialog, "database", c.database);
      type(&dialog, "textb_sessionName", c.sessionName);
      dialog.accept();
    });
    tool.window.create();
    EXPECT_EQ(tool.prompt.errors, (std::vector<std::string>{c.said})) << c.name;
    if (c.after) c.after();
  }
}

}  // namespace
