// vantivo: the interactive test tool.
//
//   vantivo [--library velqor|velqor_syb] [Qt options]
//   vantivo --help | --version
//
// The build of the object library comes from --library, else from
// VANTIVO_OBJECT_LIBRARY, else "velqor"; its control library is loaded from
// the control folder: the program's own folder when the controls are beside
// it (the build tree), else the installed folder LIBDIR/vantivo.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "testtool/gui/FormLogin.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/HeapPolicy.h"
#include "testtool/gui/QtPrompt.h"
#include "testtool/gui/QtSettings.h"

namespace {

const char kUsage[] =
    "usage: vantivo [--library velqor|velqor_syb] [Qt options]\n"
    "       vantivo --help | --version\n"
    "--library (else $VANTIVO_OBJECT_LIBRARY, else velqor) chooses the build of the object library.\n";

int usageError(const std::string& problem) {
  std::cerr << "vantivo: " << problem << "\n" << kUsage;
  return 2;
}

// The folder of the control libraries, from where the program lies.
std::string controlFolder() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  std::filesystem::path installed = (program / VANTIVO_CONTROL_DIR_FROM_PROGRAM).lexically_normal();
  if (!std::filesystem::exists(program / "libvantivo_objs.so", error) &&
      std::filesystem::exists(installed / "libvantivo_objs.so", error))
    return installed.string();
  return program.string();
}

// Reads the program's own arguments, those Qt has left (argv after
// QApplication) or all of them (before). Answers -1 to go on, else the exit
// code; library is set from --library.
int readArguments(int argc, char** argv, bool qtOptionsLeft, std::string* library) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (argument == "--version") {
      std::cout << "vantivo " << VANTIVO_PACKAGE_VERSION << "\ncontrol libraries: " << controlFolder() << "\n";
      return 0;
    }
    if (argument == "--library") {
      if (i + 1 == argc) return usageError("--library needs a value (velqor or velqor_syb)");
      if (!IsObjectLibrary(argv[i + 1])) return usageError(UnknownObjectLibrary(argv[i + 1]));
      *library = argv[++i];
      continue;
    }
    // Qt's own options begin with one '-' and are taken out by QApplication.
    if (argument.rfind("--", 0) == 0 || !qtOptionsLeft) return usageError("unknown argument '" + argument + "'");
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  SetLargeMessageHeapPolicy();
  std::string library;
  if (int exit = readArguments(argc, argv, true, &library); exit >= 0) return exit;
  QApplication application(argc, argv);
  if (int exit = readArguments(argc, argv, false, &library); exit >= 0) return exit;
  if (library.empty()) library = ObjectLibraryFromEnvironment(std::getenv("VANTIVO_OBJECT_LIBRARY"), std::cerr);
  ControlFactory controls(controlFolder(), library);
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
