// zqmqadmin: makes and administers embedded queue managers.
//
//   zqmqadmin create QMGR
//   zqmqadmin define QMGR QUEUE MAXDEPTH
//   zqmqadmin delete QMGR QUEUE [--purge]
//   zqmqadmin stop QMGR | start QMGR
//   zqmqadmin refuse QMGR QUEUE OPTION | allow QMGR QUEUE OPTION
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/mqi/QueueManagerAdmin.h"

namespace {

const char kUsage[] =
    "usage: zqmqadmin create QMGR\n"
    "       zqmqadmin define QMGR QUEUE MAXDEPTH\n"
    "       zqmqadmin delete QMGR QUEUE [--purge]\n"
    "       zqmqadmin stop QMGR | start QMGR\n"
    "       zqmqadmin refuse QMGR QUEUE OPTION | allow QMGR QUEUE OPTION\n"
    "OPTION is INPUT, OUTPUT, INQUIRE, SET_IDENTITY_CONTEXT or SET_ALL_CONTEXT.\n"
    "A QMGR with '/' is a file path; another name N is $ZQ_MQ_DIR/N.qm (default folder: .);\n"
    "a blank name is $ZQ_MQ_DEFAULT_QMGR (default: default).\n";

bool parseDepth(const std::string& text, std::int64_t* depth) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *depth = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

// Runs a command on an existing manager; false for a command line it does
// not know.
bool runOnManager(const std::vector<std::string>& args, zqmq::QueueManagerAdmin* admin, std::string* error,
                  bool* done) {
  const std::string& command = args[0];
  if ((command == "stop" || command == "start") && args.size() == 2) {
    *done = admin->setAvailable(command == "start", error);
    return true;
  }
  if (command == "define" && args.size() == 4) {
    std::int64_t depth = 0;
    if (!parseDepth(args[3], &depth)) return false;
    *done = admin->defineQueue(args[2], depth, error);
    return true;
  }
  if (command == "delete" && (args.size() == 3 || (args.size() == 4 && args[3] == "--purge"))) {
    *done = admin->deleteQueue(args[2], args.size() == 4, error);
    return true;
  }
  MQLONG option = 0;
  if ((command == "refuse" || command == "allow") && args.size() == 4 &&
      zqmq::QueueManagerAdmin::openOptionByName(args[3], &option)) {
    *done = admin->setOptionRefused(args[2], option, command == "refuse", error);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) {
    std::cerr << kUsage;
    return 2;
  }
  std::string error;
  bool done = false;
  if (args[0] == "create" && args.size() == 2) {
    done = zqmq::QueueManagerAdmin::createManager(args[1], &error);
  } else {
    std::unique_ptr<zqmq::QueueManagerAdmin> admin;
    if (!zqmq::QueueManagerAdmin::open(args[1], &admin, &error)) {
      std::cerr << "zqmqadmin: " << error << "\n";
      return 1;
    }
    if (!runOnManager(args, admin.get(), &error, &done)) {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (!done) {
    std::cerr << "zqmqadmin: " << error << "\n";
    return 1;
  }
  return 0;
}
