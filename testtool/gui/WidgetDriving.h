// Driving the windows by their control names, as a user would: typing into
// fields, clicking buttons and answering the modal dialog once it shows.
#ifndef ZQ_TESTTOOL_GUI_WIDGETDRIVING_H_
#define ZQ_TESTTOOL_GUI_WIDGETDRIVING_H_

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "gtest/gtest.h"
#include "testtool/core/ControlFactory.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/FormLogin.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/MainWindowFixture.h"

// Runs `act` on the modal dialog once it is shown.
inline void WhenModal(std::function<void(QDialog&)> act) {
  QTimer::singleShot(10, [act] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      act(*dialog);
    } else {
      WhenModal(act);
    }
  });
}

template <class Widget = QWidget>
Widget* child(QWidget* parent, const char* name) {
  auto* found = parent->findChild<Widget*>(name);
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Types into a field and leaves it with Return.
inline void type(QWidget* parent, const char* field, const std::string& text) {
  auto* edit = child<QLineEdit>(parent, field);
  edit->clear();
  QTest::keyClicks(edit, QString::fromStdString(text));
  QTest::keyClick(edit, Qt::Key_Return);
}

inline void click(QWidget* parent, const char* name) { child<QAbstractButton>(parent, name)->click(); }

// The program's main window over the control libraries in `folder` for the
// build `library`, whose login dialog is shown and typed into.
struct ToolWithLoginDialog : MainWindowFixture<ControlFactory, QtLoginRunner> {
  ToolWithLoginDialog(const std::string& folder, const std::string& library) : MainWindowFixture(folder, library) {
    login.setParent(&window);
  }
};

#endif  // ZQ_TESTTOOL_GUI_WIDGETDRIVING_H_
