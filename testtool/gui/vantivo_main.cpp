// vantivo: the interactive test tool.
//
//   vantivo [--library velqor|velqor_syb]
//
// The build of the object library comes from --library, else from
// VANTIVO_OBJECT_LIBRARY, else "velqor"; its control library is loaded from
// the program's own folder.
#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "testtool/gui/FormLogin.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/QtPrompt.h"
#include "testtool/gui/QtSettings.h"

namespace {

std::string chosenLibrary(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--library") == 0) return argv[i + 1];
  }
  const char* setting = std::getenv("VANTIVO_OBJECT_LIBRARY");
  return setting != nullptr && *setting != '\0' ? setting : kDefaultObjectLibrary;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ControlFactory controls(QCoreApplication::applicationDirPath().toStdString(), chosenLibrary(argc, argv));
  QtSettings settings;
  QtPrompt prompt;
  QtLoginRunner login;
  ToolContext context{controls, settings, prompt, {}};
  FormMain window(context, login);
  prompt.setParent(&window);
  login.setParent(&window);
  if (!window.create()) return -1;
  window.show();
  return application.exec();
}
