// ToolContext: what the main window shares with its pages: the control
// factory (each page makes its own control instances), the process-wide
// session handles, the settings and the prompt.
#ifndef ZQ_TESTTOOL_GUI_TOOLCONTEXT_H_
#define ZQ_TESTTOOL_GUI_TOOLCONTEXT_H_

#include "testtool/core/ControlFactory.h"
#include "testtool/core/Prompt.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/SettingsStore.h"

struct ToolContext {
  ControlFactory& controls;
  SettingsStore& settings;
  Prompt& prompt;
  SessionHandles handles;
};

#endif  // ZQ_TESTTOOL_GUI_TOOLCONTEXT_H_
