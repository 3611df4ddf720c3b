// zqdbadmin: creates and administers embedded database servers.
//
//   zqdbadmin create SERVER [--iterations N]
//   zqdbadmin apply-schema SERVER [FOLDER]        (default folder: schema)
//   zqdbadmin add-user SERVER USER [--password-env VAR]
//   zqdbadmin set-password SERVER USER [--password-env VAR]
//   zqdbadmin grant-role SERVER USER ROLE
//   zqdbadmin run-sql SERVER FILE
//   zqdbadmin set-setting SERVER NAME VALUE
//   zqdbadmin create-queue SERVER QUEUE SIZE [SIZE ...]
//   zqdbadmin drop-queue SERVER QUEUE
//   zqdbadmin --help | --version
//
// A command line it does not take exits with 2 and a failed command with 1,
// each with a message that names the argument or object and the reason.
// Passwords are never taken from the command line: they come from the
// environment variable named by --password-env, or else as one line on
// standard input (not echoed at a terminal).
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/StoreFileAccess.h"
#include "platform/dbserver/DbServer.h"
#include "platform/dbserver/ServerPath.h"
#include "schema/queue_routines/QueueAdmin.h"

namespace {

const char kUsage[] =
    "usage: zqdbadmin create SERVER [--iterations N]\n"
    "       zqdbadmin apply-schema SERVER [FOLDER]\n"
    "       zqdbadmin add-user SERVER USER [--password-env VAR]\n"
    "       zqdbadmin set-password SERVER USER [--password-env VAR]\n"
    "       zqdbadmin grant-role SERVER USER ROLE\n"
    "       zqdbadmin run-sql SERVER FILE\n"
    "       zqdbadmin set-setting SERVER NAME VALUE\n"
    "       zqdbadmin create-queue SERVER QUEUE SIZE [SIZE ...]\n"
    "       zqdbadmin drop-queue SERVER QUEUE\n"
    "       zqdbadmin --help | --version\n"
    "A SERVER with '/' is a file path; another name N is $ZQ_DBSERVER_DIR/N.db (default folder: .);\n"
    "create says which file it made.\n"
    "create-queue makes a table queue of one section per SIZE (slots, 1 to 100000); drop-queue removes it\n"
    "with its slots. QUEUE: 1 to 32 letters, digits, '_', '.' or '-'.\n";

// The password of add-user and set-password: from the environment variable
// named (variable), else one line on standard input (not echoed at a
// terminal). Empty when read, else what is missing.
std::string readPassword(const std::string* variable, std::string* password) {
  if (variable != nullptr) {
    const char* value = std::getenv(variable->c_str());
    if (value == nullptr || *value == '\0') return "environment variable " + *variable + " is not set";
    *password = value;
    return std::string();
  }
  termios saved{};
  bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::cerr << "password: ";
  }
  bool read = static_cast<bool>(std::getline(std::cin, *password));
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cerr << "\n";
  }
  if (!password->empty() && password->back() == '\r') password->pop_back();
  if (!read || password->empty()) return "no password on standard input";
  return std::string();
}

// A number of at most `digits` decimal digits, and nothing else.
bool parseNumber(const std::string& text, size_t digits, int* number) {
  if (text.empty() || text.size() > digits) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *number = std::atoi(text.c_str());
  return true;
}

// What went wrong with a command line, or with the command: the text names
// the argument or object and says why; the exit code is 2 for a command line
// the program does not take, 1 for a command that failed.
struct Outcome {
  int exitCode = 0;
  std::string text;
};

Outcome usageError(const std::string& text) { return Outcome{2, text}; }
Outcome failure(const std::string& text) { return Outcome{1, text}; }

// The arguments of a command: fixed ones by name, then optional ones, of
// which the last may repeat; and one option with a value.
struct CommandForm {
  const char* name;
  std::vector<const char*> required;
  std::vector<const char*> optional;
  bool lastRepeats;
  const char* option;  // "--iterations", or null
  const char* optionValue;
};

const CommandForm kCommands[] = {
    {"create", {"SERVER"}, {}, false, "--iterations", "N"},
    {"apply-schema", {"SERVER"}, {"FOLDER"}, false, nullptr, nullptr},
    {"add-user", {"SERVER", "USER"}, {}, false, "--password-env", "VAR"},
    {"set-password", {"SERVER", "USER"}, {}, false, "--password-env", "VAR"},
    {"grant-role", {"SERVER", "USER", "ROLE"}, {}, false, nullptr, nullptr},
    {"run-sql", {"SERVER", "FILE"}, {}, false, nullptr, nullptr},
    {"set-setting", {"SERVER", "NAME", "VALUE"}, {}, false, nullptr, nullptr},
    {"create-queue", {"SERVER", "QUEUE", "SIZE"}, {"SIZE"}, true, nullptr, nullptr},
    {"drop-queue", {"SERVER", "QUEUE"}, {}, false, nullptr, nullptr},
};

// A command line split by its form.
struct CommandLine {
  const CommandForm* form = nullptr;
  std::vector<std::string> values;  // the fixed and optional arguments, in order
  bool hasOption = false;
  std::string optionValue;
};

Outcome readCommandLine(const std::vector<std::string>& args, CommandLine* line) {
  for (const CommandForm& form : kCommands)
    if (args[0] == form.name) line->form = &form;
  if (line->form == nullptr) return usageError("unknown command '" + args[0] + "'");
  const CommandForm& form = *line->form;
  const std::string command = form.name;
  for (size_t i = 1; i < args.size(); ++i) {
    if (form.option != nullptr && args[i] == form.option) {
      if (i + 1 == args.size()) return usageError(command + ": " + form.option + " needs a value " + form.optionValue);
      line->hasOption = true;
      line->optionValue = args[++i];
    } else if (args[i].size() > 2 && args[i].compare(0, 2, "--") == 0) {
      return usageError(command + ": unknown option '" + args[i] + "'");
    } else {
      line->values.push_back(args[i]);
    }
  }
  if (line->values.size() < form.required.size())
    return usageError(command + ": " + form.required[line->values.size()] + " is missing");
  const size_t most = form.required.size() + form.optional.size();
  if (!form.lastRepeats && line->values.size() > most)
    return usageError(command + ": unexpected argument '" + line->values[most] + "'");
  return Outcome{};
}

// The server a command names: its name and the file it stands for.
std::string serverText(const std::string& name, const std::string& path) {
  return name == path ? "server " + name : "server " + name + " (" + path + ")";
}

std::string statusText(const zqdb::DbStatus& status) {
  std::string text = "error " + std::to_string(status.code) + ": " + status.text;
  if (status.parseOffset > 0) text += " (offset " + std::to_string(status.parseOffset) + ")";
  return text;
}

// Runs a command line already read; what went wrong, if anything.
Outcome runCommand(const CommandLine& line) {
  const std::string command = line.form->name;
  const std::vector<std::string>& values = line.values;
  const std::string& name = values[0];
  std::string path;
  if (!zqdb::resolveServerPath(name, &path))
    return usageError(command + ": '" + name +
                      "' is no server name (a path with '/', or letters, digits, '_', '-' and '.')");
  const std::string server = serverText(name, path);

  if (command == "create") {
    zqdb::ServerOptions options;
    if (line.hasOption && !parseNumber(line.optionValue, 9, &options.passwordIterations))
      return usageError("create: --iterations '" + line.optionValue + "' is not a number");
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return failure("create " + server + ": " + std::strerror(EEXIST));
    if (errno != ENOENT) return failure("create " + server + ": " + std::strerror(errno));
    std::unique_ptr<zqdb::DbServer> made;
    zqdb::DbStatus status = zqdb::DbServer::create(name, options, &made);
    if (!status.ok()) return failure("create " + server + ": " + statusText(status));
    // A name without '/' gains the folder and ".db": say which file it is.
    std::cout << "zqdbadmin: made " << server << "\n";
    return Outcome{};
  }

  // What the command works on, and the files it reads.
  std::string object = server;
  if (command == "apply-schema") {
    std::string folder = values.size() > 1 ? values[1] : "schema";
    if (std::string problem = zqplatform::fileProblem(folder, zqplatform::FileUse::kFolder); !problem.empty())
      return failure("apply-schema: schema folder " + folder + ": " + problem);
    object = "schema folder " + folder + " on " + server;
  } else if (command == "run-sql") {
    if (std::string problem = zqplatform::fileProblem(values[1], zqplatform::FileUse::kRead); !problem.empty())
      return failure("run-sql: SQL file " + values[1] + ": " + problem);
    object = "SQL file " + values[1] + " on " + server;
  } else if (command == "add-user" || command == "set-password") {
    object = "user " + values[1] + " on " + server;
  } else if (command == "grant-role") {
    object = "role " + values[2] + " for user " + values[1] + " on " + server;
  } else if (command == "set-setting") {
    object = "setting " + values[1] + " on " + server;
  } else if (command == "create-queue" || command == "drop-queue") {
    object = "queue " + values[1] + " on " + server;
  }
  std::vector<int> sizes;
  for (size_t i = 2; command == "create-queue" && i < values.size(); ++i) {
    int size = 0;
    if (!parseNumber(values[i], 6, &size))
      return usageError("create-queue: SIZE '" + values[i] + "' is not a number of slots (1 to 100000)");
    sizes.push_back(size);
  }
  std::string password;
  if (command == "add-user" || command == "set-password") {
    if (std::string problem = readPassword(line.hasOption ? &line.optionValue : nullptr, &password); !problem.empty())
      return failure(command + " " + object + ": " + problem);
  }

  if (std::string problem = zqplatform::fileProblem(path, zqplatform::FileUse::kStore); !problem.empty())
    return failure(command + " " + object + ": " + problem);
  std::unique_ptr<zqdb::DbServer> opened;
  zqdb::DbStatus status = zqdb::DbServer::open(name, &opened);
  zqdb::DbServer* db = opened.get();
  if (!status.ok()) {
  } else if (command == "apply-schema") {
    status = db->applySchema(values.size() > 1 ? values[1] : "schema");
  } else if (command == "add-user") {
    status = db->addUser(values[1], password);
  } else if (command == "set-password") {
    status = db->setPassword(values[1], password);
  } else if (command == "grant-role") {
    status = db->grantRole(values[1], values[2]);
  } else if (command == "run-sql") {
    status = db->runSqlFile(values[1]);
  } else if (command == "set-setting") {
    status = db->setSetting(values[1], values[2]);
  } else if (command == "create-queue") {
    status = zqqschema::createTableQueue(*db, values[1], sizes);
  } else if (command == "drop-queue") {
    status = zqqschema::dropTableQueue(*db, values[1]);
  }
  if (!status.ok()) return failure(command + " " + object + ": " + statusText(status));
  return Outcome{};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::cout << kUsage;
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::cout << "zqdbadmin " << ZQ_VERSION << "\n";
    return 0;
  }
  CommandLine line;
  Outcome outcome = args.empty() ? usageError("no command given") : readCommandLine(args, &line);
  if (outcome.exitCode == 0) outcome = runCommand(line);
  if (outcome.exitCode == 2) {
    std::cerr << "zqdbadmin: " << outcome.text << "\n" << kUsage;
  } else if (outcome.exitCode != 0) {
    std::cerr << "zqdbadmin: " << outcome.text << "\n";
  }
  return outcome.exitCode;
}
