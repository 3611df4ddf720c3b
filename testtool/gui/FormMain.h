// FormMain: the main window: menu, the four pages under their tabs, the
// status bar, and the login that runs while the window is made.
//
// The tabs accept a message icon dropped on them: the message becomes the
// pending drop of the page under the pointer, and that page is brought to
// the front (where it takes the message over).
#ifndef ZQ_TESTTOOL_GUI_FORMMAIN_H_
#define ZQ_TESTTOOL_GUI_FORMMAIN_H_

#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <array>
#include <memory>

#include "testtool/core/MessageDragData.h"
#include "testtool/core/ZQObjs.h"
#include "testtool/gui/ElidedLabel.h"
#include "testtool/gui/ToolContext.h"

class LoginDialogRunner;
class TabPage;

class FormMain : public QMainWindow {
 public:
  FormMain(ToolContext& context, LoginDialogRunner& login);

  // Makes the pages and runs the login; false when the window cannot be
  // made. After a cancelled or failed login the program's quit is posted.
  bool create();

  QTabWidget* tabs() const { return tabs_; }
  TabPage* page(int tab) const;
  QString statusText(int part) const { return status_[part]->text(); }
  // A message released over the tab bar at `position` (tab-bar coordinates).
  void dropMessage(const MessageDragData& payload, const QPoint& position);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenu();
  void addPage(TabPage* page, const char* title);

  ToolContext& context_;
  LoginDialogRunner& login_;
  std::unique_ptr<ZQObjs> objs_;
  QTabWidget* tabs_;
  std::array<ElidedLabel*, 3> status_{};
};

#endif  // ZQ_TESTTOOL_GUI_FORMMAIN_H_
