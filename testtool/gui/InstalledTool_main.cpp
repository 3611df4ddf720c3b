// vantivo_installed_check: the test tool as installed, driven through its
// windows as its user meets them. The control library is loaded from
// FOLDER, the installed control libraries' folder, so the installed object
// library serves the login and the format test.
//
//   vantivo_installed_check FOLDER SERVER USER
//
// The password comes from KESTRIX_PASSWORD. The server holds the format
// FLAT_CUST; the check logs in through the login dialog and tests that
// format on a typed message.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdlib>
#include <iostream>

#include "gtest/gtest.h"
#include "testtool/gui/WidgetDriving.h"

namespace {

std::string folder, server, user;

TEST(InstalledTool, LogsInAndTestsAFormat) {
  const char* password = std::getenv("KESTRIX_PASSWORD");
  ASSERT_NE(password, nullptr);
  ToolWithLoginDialog tool(folder, kDefaultObjectLibrary);
  FormMain& window = tool.window;
  ScriptedPrompt& prompt = tool.prompt;
  WhenModal([&](QDialog& dialog) {
    type(&dialog, "server", server);
    type(&dialog, "userId", user);
    type(&dialog, "password", password);
    dialog.accept();
  });
  ASSERT_TRUE(window.create()) << tool.controls.loadError();
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  ASSERT_TRUE(tool.controls.loadError().empty()) << tool.controls.loadError();
  window.show();

  window.tabs()->setCurrentIndex(1);
  QWidget* page = window.tabs()->widget(1);
  click(page, "optb_screen");
  auto* message = child<QPlainTextEdit>(page, "textb_msg");
  ASSERT_NE(message, nullptr);
  QTest::keyClicks(message, "acme|0042|X1");
  // The user leaves the message field.
  QFocusEvent leave(QEvent::FocusOut);
  QApplication::sendEvent(message, &leave);
  type(page, "textb_msgType", "FLAT_CUST");
  click(page, "cb_test");
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  auto* fields = child<QTreeWidget>(page, "lv_formatResults");
  ASSERT_NE(fields, nullptr);
  ASSERT_EQ(fields->topLevelItemCount(), 3);
  EXPECT_EQ(fields->topLevelItem(1)->text(0), "QTY");
  EXPECT_EQ(fields->topLevelItem(1)->text(3), "0042");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 4) {
    std::cerr << "usage: vantivo_installed_check FOLDER SERVER USER\n";
    return 2;
  }
  folder = argv[1];
  server = argv[2];
  user = argv[3];
  return RUN_ALL_TESTS();
}
