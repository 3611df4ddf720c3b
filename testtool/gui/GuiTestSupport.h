// Test support for the windows: snapshots for a person to look at, a login
// that types from a script, and a control factory that hands out a scripted
// control.
#ifndef ZQ_TESTTOOL_GUI_GUITESTSUPPORT_H_
#define ZQ_TESTTOOL_GUI_GUITESTSUPPORT_H_

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "testtool/core/ControlFactory.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/InputBlock.h"
#include "testtool/gui/MainWindowFixture.h"

// Renders the widget to <snapshots>/<name>.png and answers whether the image
// shows anything (more than one colour).
inline bool SaveSnapshot(QWidget& widget, const QString& name) {
  QDir().mkpath(ZQ_TESTTOOL_SNAPSHOT_DIR);
  QImage image = widget.grab().toImage();
  image.save(QString(ZQ_TESTTOOL_SNAPSHOT_DIR) + "/" + name + ".png");
  std::set<QRgb> colours;
  for (int y = 0; y < image.height() && colours.size() < 2; y += 3) {
    for (int x = 0; x < image.width() && colours.size() < 2; x += 3) colours.insert(image.pixel(x, y));
  }
  return colours.size() > 1;
}

class ScriptedLogin : public LoginDialogRunner {
 public:
  bool run(const LoginCapabilities&, FormLoginFDXStruct& record) override {
    if (!type) return false;
    record.password = "scripted-pw";
    type(record);
    return true;
  }
  std::function<void(FormLoginFDXStruct&)> type;
};

// Hands out the object-library controls that `make` makes, and the
// rule-manager controls that `makeMgrs` makes (absent ones without it).
class ScriptedControls : public ControlFactory {
 public:
  explicit ScriptedControls(std::function<std::unique_ptr<ZQObjs>()> make,
                            std::function<std::unique_ptr<ZQMgrs>()> makeMgrs = nullptr)
      : ControlFactory(ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary),
        make_(std::move(make)),
        makeMgrs_(std::move(makeMgrs)) {}
  std::unique_ptr<ZQObjs> createObjs(const std::string&) override { return make_(); }
  std::unique_ptr<ZQMgrs> createMgrs(const std::string&) override {
    return makeMgrs_ ? makeMgrs_() : std::make_unique<ZQMgrs>();
  }

 private:
  std::function<std::unique_ptr<ZQObjs>()> make_;
  std::function<std::unique_ptr<ZQMgrs>()> makeMgrs_;
};

// The whole of a file's bytes; empty when it cannot be read.
inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Types a message on a page as screen input, with its message type and
// application group, and shows it.
inline void TypeMessage(InputBlock* block, MessageInput& input, const std::string& bytes, const std::string& type,
                        const std::string& group = "") {
  input.setSource(kSourceScreen);
  block->refresh();
  input.messageFieldLeft(bytes, true);
  input.msgTypeField = type;
  input.appGroupField = group;
  block->refresh();
}

// The main window on scripted controls.
using ScriptedWindow = MainWindowFixture<ScriptedControls, ScriptedLogin>;

// The main window as the program makes it, through the control libraries
// beside it, logging in to `server` as `user`. create() makes the window and
// runs the login.
class WindowOnServer : public MainWindowFixture<ControlFactory, ScriptedLogin> {
 public:
  WindowOnServer(std::string server, std::string user, std::string password)
      : MainWindowFixture(ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary) {
    login.type = [=](FormLoginFDXStruct& record) {
      record.server = server;
      record.userId = user;
      record.password = password;
    };
  }
  bool create() { return window.create(); }
  template <class Page>
  Page* page(int tab) {
    return static_cast<Page*>(window.page(tab));
  }
};

#endif  // ZQ_TESTTOOL_GUI_GUITESTSUPPORT_H_
