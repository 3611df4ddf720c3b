// Test support for the window tests of the Test Format page: the main
// window on scripted controls, shown on that page.
#ifndef ZQ_TESTTOOL_GUI_TESTFORMATWINDOW_H_
#define ZQ_TESTTOOL_GUI_TESTFORMATWINDOW_H_

#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "testtool/core/TestDoubles.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/TestFormatPage.h"

// The main window on scripted controls that each parse what `parsed` gives
// when the window makes them, shown at 800 x 600 with its Test Format page
// in front. `made` holds the controls in the order the window made them:
// its own first, then one for each page.
class TestFormatWindow : protected ScriptedWindow {
 protected:
  explicit TestFormatWindow(std::function<std::vector<FakeParsed>()> parsed)
      : ScriptedWindow([this, parsed] {
          auto objs = std::make_unique<FakeObjs>();
          objs->parsed = parsed();
          made.push_back(objs.get());
          return objs;
        }) {}

  // Logs in to the server "(local)" and shows the window on Test Format.
  void showTestFormat() {
    login.type = [](FormLoginFDXStruct& record) { record.server = "(local)"; };
    ASSERT_TRUE(window.create());
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.tabs()->setCurrentIndex(1);
    page = static_cast<TestFormatPage*>(window.page(1));
  }

  std::vector<FakeObjs*> made;
  TestFormatPage* page = nullptr;
};

#endif  // ZQ_TESTTOOL_GUI_TESTFORMATWINDOW_H_
