// zqmqadmin: makes and administers embedded queue managers.
//
//   zqmqadmin create QMGR
//   zqmqadmin define QMGR QUEUE MAXDEPTH
//   zqmqadmin delete QMGR QUEUE [--purge]
//   zqmqadmin stop QMGR | start QMGR
//   zqmqadmin refuse QMGR QUEUE OPTION | allow QMGR QUEUE OPTION
//   zqmqadmin max-msg-length QMGR | set-max-msg-length QMGR BYTES
//   zqmqadmin disk-reserve QMGR | set-disk-reserve QMGR BYTES
//   zqmqadmin --help | --version
//
// A command line it does not take exits with 2 and a failed command with 1,
// each with a message that names the argument or object and the reason.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/mqi/QueueManagerAdmin.h"
#include "platform/mqi/QueueManagerPath.h"

namespace {

const char kUsage[] =
    "usage: zqmqadmin create QMGR\n"
    "       zqmqadmin define QMGR QUEUE MAXDEPTH\n"
    "       zqmqadmin delete QMGR QUEUE [--purge]\n"
    "       zqmqadmin stop QMGR | start QMGR\n"
    "       zqmqadmin refuse QMGR QUEUE OPTION | allow QMGR QUEUE OPTION\n"
    "       zqmqadmin max-msg-length QMGR | set-max-msg-length QMGR BYTES\n"
    "       zqmqadmin disk-reserve QMGR | set-disk-reserve QMGR BYTES\n"
    "       zqmqadmin --help | --version\n"
    "OPTION is INPUT, OUTPUT, INQUIRE, SET_IDENTITY_CONTEXT or SET_ALL_CONTEXT.\n"
    "A QMGR with '/' is a file path; another name N is $ZQ_MQ_DIR/N.qm (default folder: .);\n"
    "a blank name is $ZQ_MQ_DEFAULT_QMGR (default: default). create says which file it made.\n";

// The arguments each command takes after QMGR; an argument beginning with
// "--" is an option.
struct CommandForm {
  const char* name;
  std::vector<const char*> arguments;
  const char* option;
};

const CommandForm kCommands[] = {
    {"create", {}, nullptr},
    {"define", {"QUEUE", "MAXDEPTH"}, nullptr},
    {"delete", {"QUEUE"}, "--purge"},
    {"stop", {}, nullptr},
    {"start", {}, nullptr},
    {"refuse", {"QUEUE", "OPTION"}, nullptr},
    {"allow", {"QUEUE", "OPTION"}, nullptr},
    {"max-msg-length", {}, nullptr},
    {"set-max-msg-length", {"BYTES"}, nullptr},
    {"disk-reserve", {}, nullptr},
    {"set-disk-reserve", {"BYTES"}, nullptr},
};

bool parseDepth(const std::string& text, std::int64_t* depth) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *depth = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

int usageError(const std::string& problem) {
  std::cerr << "zqmqadmin: " << problem << "\n" << kUsage;
  return 2;
}

int failure(const std::string& what, const std::string& error) {
  std::cerr << "zqmqadmin: " << what << ": " << error << "\n";
  return 1;
}

// Reads the command line: the command's form, its values after QMGR and
// whether its option was given; 0 when it is taken, else the exit code.
int readCommandLine(const std::vector<std::string>& args, const CommandForm** form, std::vector<std::string>* values,
                    bool* option) {
  if (args.empty()) return usageError("no command given");
  for (const CommandForm& candidate : kCommands)
    if (args[0] == candidate.name) *form = &candidate;
  if (*form == nullptr) return usageError("unknown command '" + args[0] + "'");
  const std::string command = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    if ((*form)->option != nullptr && args[i] == (*form)->option) {
      *option = true;
    } else if (args[i].size() > 2 && args[i].compare(0, 2, "--") == 0) {
      return usageError(command + ": unknown option '" + args[i] + "'");
    } else {
      values->push_back(args[i]);
    }
  }
  if (values->empty()) return usageError(command + ": QMGR is missing");
  const size_t wanted = 1 + (*form)->arguments.size();
  if (values->size() < wanted)
    return usageError(command + ": " + (*form)->arguments[values->size() - 1] + " is missing");
  if (values->size() > wanted) return usageError(command + ": unexpected argument '" + (*values)[wanted] + "'");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::cout << kUsage;
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::cout << "zqmqadmin " << ZQ_VERSION << "\n";
    return 0;
  }
  const CommandForm* form = nullptr;
  std::vector<std::string> values;
  bool option = false;
  if (int exit = readCommandLine(args, &form, &values, &option); exit != 0) return exit;
  const std::string command = form->name;
  const std::string manager = "queue manager " + values[0];

  // Arguments read before the manager is touched.
  std::int64_t depth = 0;
  if (command == "define" && !parseDepth(values[2], &depth))
    return usageError("define: MAXDEPTH '" + values[2] + "' is not a number (0 to 999999999)");
  std::int64_t length = 0;
  if (command == "set-max-msg-length" && (!parseDepth(values[1], &length) || length < 1))
    return usageError("set-max-msg-length: BYTES '" + values[1] + "' is not a number (1 to 2147483647)");
  if (command == "set-disk-reserve" && !parseDepth(values[1], &length))
    return usageError("set-disk-reserve: BYTES '" + values[1] + "' is not a number (0 to 9999999999)");
  MQLONG openOption = 0;
  if ((command == "refuse" || command == "allow") && !zqmq::QueueManagerAdmin::openOptionByName(values[2], &openOption))
    return usageError(command + ": unknown OPTION '" + values[2] +
                      "' (INPUT, OUTPUT, INQUIRE, SET_IDENTITY_CONTEXT or SET_ALL_CONTEXT)");

  std::string path;
  if (!zqmq::resolveQueueManagerPath(values[0], &path))
    return usageError(command + ": '" + values[0] +
                      "' is no queue manager name (a path with '/', or letters, digits, '_', '-' and '.')");

  std::string error;
  if (command == "create") {
    if (!zqmq::QueueManagerAdmin::createManager(values[0], &error)) return failure("create " + manager, error);
    // A name without '/' gains the folder and ".qm": say which file it is.
    std::cout << "zqmqadmin: made " << manager << " (" << path << ")\n";
    return 0;
  }
  std::unique_ptr<zqmq::QueueManagerAdmin> admin;
  if (!zqmq::QueueManagerAdmin::open(values[0], &admin, &error)) return failure(command + " on " + manager, error);
  bool done = false;
  std::string what = command + " " + manager;
  if (command == "stop" || command == "start") {
    done = admin->setAvailable(command == "start", &error);
  } else if (command == "define") {
    what = "define queue " + values[1] + " on " + manager;
    done = admin->defineQueue(values[1], depth, &error);
  } else if (command == "max-msg-length") {
    done = admin->maxMessageLength(&length, &error);
    if (done) std::cout << length << "\n";
  } else if (command == "set-max-msg-length") {
    done = admin->setMaxMessageLength(length, &error);
  } else if (command == "disk-reserve") {
    done = admin->diskReserve(&length, &error);
    if (done) std::cout << length << "\n";
  } else if (command == "set-disk-reserve") {
    done = admin->setDiskReserve(length, &error);
  } else if (command == "delete") {
    what = "delete queue " + values[1] + " on " + manager;
    done = admin->deleteQueue(values[1], option, &error);
  } else {
    what = command + " " + values[2] + " on queue " + values[1] + " of " + manager;
    done = admin->setOptionRefused(values[1], openOption, command == "refuse", &error);
  }
  return done ? 0 : failure(what, error);
}
