// Test support for the windows: snapshots for a person to look at, a login
// that types from a script, and a control factory that hands out a scripted
// control.
#ifndef ZQ_TESTTOOL_GUI_GUITESTSUPPORT_H_
#define ZQ_TESTTOOL_GUI_GUITESTSUPPORT_H_

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <set>

#include "testtool/core/ControlFactory.h"
#include "testtool/core/SessionLogin.h"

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
    type(record);
    return true;
  }
  std::function<void(FormLoginFDXStruct&)> type;
};

// Hands out the control that `make` makes; the rest as the program would.
class ScriptedControls : public ControlFactory {
 public:
  explicit ScriptedControls(std::function<std::unique_ptr<ZQObjs>()> make)
      : ControlFactory(ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary), make_(std::move(make)) {}
  std::unique_ptr<ZQObjs> createObjs(const std::string&) override { return make_(); }

 private:
  std::function<std::unique_ptr<ZQObjs>()> make_;
};

#endif  // ZQ_TESTTOOL_GUI_GUITESTSUPPORT_H_
