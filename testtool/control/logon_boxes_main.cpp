// A fresh process that logs on as the tool's main window does, typing the
// server, user and password, through the object-library control in a
// folder; it prints the text of each box the log-on showed, each ended by
// a form feed (no box holds one). The process reads its log's settings (ZQ_ALERT_FILE_NAME
// and the like) afresh, so a test sees what the log gets from a log-on too.
//
//   testtool_logon_boxes FOLDER SERVER USER
//
// The password comes from the environment variable ZQ_TEST_PASSWORD, so
// it is not on a command line.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "testtool/core/ControlFactory.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/TestDoubles.h"

int main(int argc, char** argv) {
  const char* password = std::getenv("ZQ_TEST_PASSWORD");
  if (argc != 4 || password == nullptr) {
    std::fprintf(stderr, "usage: ZQ_TEST_PASSWORD=... testtool_logon_boxes FOLDER SERVER USER\n");
    return 2;
  }
  ControlFactory factory(argv[1], kDefaultObjectLibrary);
  std::unique_ptr<ZQObjs> objs = factory.createObjs(kObjsProgId);
  TypedLogin typing(argv[2], argv[3], password);
  MemorySettings settings;
  ScriptedPrompt prompt;
  SessionHandles handles;
  ConnectSessions(*objs, settings, prompt, typing, handles);
  for (const std::string& box : prompt.errors) std::printf("%s\f", box.c_str());
  return 0;
}
