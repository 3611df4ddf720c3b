// zqdbadmin: creates and administers embedded database servers.
//
//   zqdbadmin create SERVER [--iterations N]
//   zqdbadmin apply-schema SERVER [FOLDER]        (default folder: schema)
//   zqdbadmin add-user SERVER USER [--password-env VAR]
//   zqdbadmin set-password SERVER USER [--password-env VAR]
//   zqdbadmin grant-role SERVER USER ROLE [--new-role]
//   zqdbadmin run-sql SERVER FILE
//   zqdbadmin set-setting SERVER NAME VALUE
//   zqdbadmin create-queue SERVER QUEUE SIZE [SIZE ...]
//   zqdbadmin drop-queue SERVER QUEUE
//   zqdbadmin head SERVER QUEUE SECTION [delete | move TARGET]
//   zqdbadmin COMMAND --help | --help | --version
//
// A command line it does not take exits with 2 and a failed command with 1,
// each with a message that names the argument or object and the reason.
// Passwords are never taken from the command line: they come from the
// environment variable named by --password-env, or else as one line on
// standard input (not echoed at a terminal).
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/AdminCommandLine.h"
#include "platform/common/StoreFileAccess.h"
#include "platform/dbserver/DbServer.h"
#include "platform/dbserver/ServerPath.h"
#include "platform/mqi/QueueManagerAdmin.h"
#include "schema/queue_routines/QueueAdmin.h"

namespace {

using zqplatform::AdminCommand;

const zqplatform::AdminProgram kProgram(
    {"zqdbadmin", ZQ_PACKAGE, ZQ_VERSION,
     "A SERVER with '/' is a file path; another name N is $ZQ_DBSERVER_DIR/N.db (default folder: .);\n"
     "create says which file it made. Passwords come from the environment variable VAR of --password-env,\n"
     "else as one line on standard input.\n"},
    {
        {.name = "create",
         .required = {"SERVER"},
         .option = "--iterations",
         .optionValue = "N",
         .about = "Makes a new server file with no user; N is the password hashing's cost (iterations)."},
        {.name = "apply-schema",
         .required = {"SERVER"},
         .optional = {"FOLDER"},
         .about = "Runs every *.sql file of FOLDER (default: schema) in name order."},
        {.name = "add-user",
         .required = {"SERVER", "USER"},
         .option = "--password-env",
         .optionValue = "VAR",
         .about = "Adds a user with a password."},
        {.name = "set-password",
         .required = {"SERVER", "USER"},
         .option = "--password-env",
         .optionValue = "VAR",
         .about = "Gives a user a new password."},
        {.name = "grant-role",
         .required = {"SERVER", "USER", "ROLE"},
         .option = "--new-role",
         .about = "Grants a user a role that another user holds; a role no user holds yet is granted only\n"
                  "with --new-role, so that a misspelt role is refused."},
        {.name = "run-sql", .required = {"SERVER", "FILE"}, .about = "Runs the statements of FILE: all or none."},
        {.name = "set-setting",
         .required = {"SERVER", "NAME", "VALUE"},
         .about = "Sets a setting that sessions read at log-on."},
        {.name = "create-queue",
         .required = {"SERVER", "QUEUE", "SIZE"},
         .optional = {"SIZE"},
         .lastRepeats = true,
         .about = "Makes a table queue of one section per SIZE (slots, 1 to 100000), counting from 0.\n"
                  "QUEUE: 1 to 32 letters, digits, '_', '.' or '-'."},
        {.name = "drop-queue", .required = {"SERVER", "QUEUE"}, .about = "Removes a table queue with its slots."},
        {.name = "head",
         .required = {"SERVER", "QUEUE", "SECTION"},
         .optional = {"ACTION", "TARGET"},
         .about = "Shows the message a get takes next from a section of QUEUE; with ACTION delete deletes it,\n"
                  "with move TARGET moves it to section 0 of queue TARGET (a message no get can deliver is\n"
                  "cleared so)."},
    });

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

// The server a command names: its name and the file it stands for.
std::string serverText(const std::string& name, const std::string& path) {
  return name == path ? "server " + name : "server " + name + " (" + path + ")";
}

std::string statusText(const zqdb::DbStatus& status) {
  std::string text = "error " + std::to_string(status.code) + ": " + status.text;
  if (status.parseOffset > 0) text += " (offset " + std::to_string(status.parseOffset) + ")";
  return text;
}

// Why the file of a server name did not open: the engine's reason for a
// server's file; else what the file is instead (the engine would report
// only a missing table, or a file that is no database).
std::string openProblem(const std::string& path, const zqdb::DbStatus& status) {
  std::string kind = zqmq::QueueManagerAdmin::storeKind(path);
  if (kind == zqmq::QueueManagerAdmin::kServerFile ||
      (kind.empty() && status.code != zqdb::kNoSuchTable && status.code != zqdb::kInternal))
    return statusText(status);
  return path + (kind.empty() ? " is not a server's file" : " is " + kind + ", not a server's");
}

// Whether a user of the server holds role; its text on failure.
std::string roleProblem(zqdb::DbServer& db, const std::string& role) {
  int64_t holders = 0;
  zqdb::DbStatus status =
      db.queryInteger("SELECT count(*) FROM DBA_ROLE_PRIVS WHERE GRANTED_ROLE = upper(?1)", {role}, &holders);
  if (!status.ok()) return statusText(status);
  if (holders > 0) return std::string();
  return "no user holds role " + role + " (a new role is granted with --new-role)";
}

// What head found at the head of a section.
void showHead(const std::string& object, const zqqschema::TableQueueHead& head) {
  if (!head.found) {
    std::cout << object << ": no message a get could take\n";
    return;
  }
  std::cout << object << ": the message at slot " << head.offset << " (pass " << head.wrap << "), page row "
            << head.physicalSlot << ", of " << head.waitingPages << " pages a get could read\n  "
            << head.dataSize << " bytes, page " << head.messageSegment << " of " << head.messageTotal << ", "
            << head.pages << (head.pages == 1 ? " page" : " pages") << " found\n";
  if (head.undeliverable.empty()) {
    std::cout << "  a get delivers it\n";
  } else {
    std::cout << "  a get refuses it: " << head.undeliverable << "\n";
  }
}

// Runs a command line already read; what went wrong, if anything.
Outcome runCommand(const zqplatform::AdminCommandLine& line) {
  const std::string command = line.command->name;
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
    if (std::string problem = zqplatform::fileProblem(path, zqplatform::FileUse::kNewFile); !problem.empty())
      return failure("create " + server + ": " + problem);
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
  } else if (command == "head") {
    object = "queue " + values[1] + " section " + values[2] + " on " + server;
  }
  int section = 0;
  zqqschema::HeadAction headAction = zqqschema::HeadAction::kShow;
  if (command == "head") {
    if (!parseNumber(values[2], 2, &section))
      return usageError("head: SECTION '" + values[2] + "' is not a section number (0 to 99)");
    if (values.size() > 3 && values[3] == "delete" && values.size() == 4) {
      headAction = zqqschema::HeadAction::kDelete;
    } else if (values.size() > 3 && values[3] == "move" && values.size() == 5) {
      headAction = zqqschema::HeadAction::kMove;
    } else if (values.size() > 3 && values[3] == "move") {
      return usageError("head: move needs TARGET, the queue the message goes to");
    } else if (values.size() > 3 && values[3] == "delete") {
      return usageError("head: unexpected argument '" + values[4] + "'");
    } else if (values.size() > 3) {
      return usageError("head: unknown ACTION '" + values[3] + "' (delete or move)");
    }
  }
  std::vector<int> sizes;
  for (size_t i = 2; command == "create-queue" && i < values.size(); ++i) {
    int size = 0;
    if (!parseNumber(values[i], 6, &size) || size < 1 || size > zqqschema::kMaxSectionSlots)
      return usageError("create-queue: SIZE '" + values[i] + "' is not a number of slots (1 to " +
                        std::to_string(zqqschema::kMaxSectionSlots) + ")");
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
  if (!status.ok()) return failure(command + " " + object + ": " + openProblem(path, status));
  zqdb::DbServer* db = opened.get();
  if (command == "apply-schema") {
    status = db->applySchema(values.size() > 1 ? values[1] : "schema");
  } else if (command == "add-user") {
    status = db->addUser(values[1], password);
  } else if (command == "set-password") {
    status = db->setPassword(values[1], password);
  } else if (command == "grant-role") {
    if (std::string problem = line.hasOption ? std::string() : roleProblem(*db, values[2]); !problem.empty())
      return failure(command + " " + object + ": " + problem);
    status = db->grantRole(values[1], values[2]);
  } else if (command == "run-sql") {
    status = db->runSqlFile(values[1]);
  } else if (command == "set-setting") {
    status = db->setSetting(values[1], values[2]);
  } else if (command == "create-queue") {
    status = zqqschema::createTableQueue(*db, values[1], sizes);
  } else if (command == "drop-queue") {
    status = zqqschema::dropTableQueue(*db, values[1]);
  } else if (command == "head") {
    zqqschema::TableQueueHead head;
    const std::string target = values.size() > 4 ? values[4] : std::string();
    status = zqqschema::tableQueueHead(*db, values[1], section, headAction, target, &head);
    if (status.ok()) showHead(object, head);
    if (status.ok() && headAction != zqqschema::HeadAction::kShow) {
      std::cout << "zqdbadmin: " << (headAction == zqqschema::HeadAction::kDelete ? "deleted" : "moved")
                << " the message at slot " << head.offset << " (pass " << head.wrap << ") of queue " << values[1]
                << " section " << section
                << (headAction == zqqschema::HeadAction::kMove ? " to queue " + target + " section 0" : "") << "\n";
    }
  }
  if (!status.ok()) return failure(command + " " + object + ": " + statusText(status));
  return Outcome{};
}

}  // namespace

int main(int argc, char** argv) {
  zqplatform::AdminCommandLine line;
  if (std::optional<int> exit = kProgram.read(std::vector<std::string>(argv + 1, argv + argc), &line)) return *exit;
  Outcome outcome = runCommand(line);
  if (outcome.exitCode == 2) return kProgram.usageError(line.command, outcome.text);
  if (outcome.exitCode != 0) return kProgram.failure(outcome.text);
  return 0;
}
