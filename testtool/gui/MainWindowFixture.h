// The program's main window as a test holds it: over the controls a
// `Controls` hands out, with its settings in memory, its prompt scripted and
// the login a `Login` runs.
#ifndef ZQ_TESTTOOL_GUI_MAINWINDOWFIXTURE_H_
#define ZQ_TESTTOOL_GUI_MAINWINDOWFIXTURE_H_

#include <utility>

#include "testtool/core/TestDoubles.h"
#include "testtool/gui/FormMain.h"
#include "testtool/gui/ToolContext.h"

// The window makes no control before its create(), so a test may give the
// controls a maker that reads the test's own members.
template <class Controls, class Login>
struct MainWindowFixture {
  template <class... ControlsArgs>
  explicit MainWindowFixture(ControlsArgs&&... args) : controls(std::forward<ControlsArgs>(args)...) {}

  Controls controls;
  MemorySettings settings;
  ScriptedPrompt prompt;
  Login login;
  ToolContext context{controls, settings, prompt, {}};
  FormMain window{context, login};
};

#endif  // ZQ_TESTTOOL_GUI_MAINWINDOWFIXTURE_H_
