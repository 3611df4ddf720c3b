// zqdbadmin: creates and administers embedded database servers.
//
//   zqdbadmin create SERVER [--iterations N]
//   zqdbadmin apply-schema SERVER [FOLDER]        (default folder: schema)
//   zqdbadmin add-user SERVER USER [--password-env VAR]
//   zqdbadmin set-password SERVER USER [--password-env VAR]
//   zqdbadmin grant-role SERVER USER ROLE [--new-role]
//   zqdbadmin add-table-owner SERVER USER TABLE [TABLE ...]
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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/common/AdminCommandLine.h"
#include "platform/common/StoreFileAccess.h"
#include "platform/common/StoreFileKind.h"
#include "platform/common/TerminalProgress.h"
#include "platform/dbserver/DbServer.h"
#include "platform/dbserver/ServerPath.h"
#include "platform/dbserver/ServerSettings.h"
#include "platform/dbserver/SqlTokenizer.h"
#include "schema/queue_routines/QueueAdmin.h"

namespace {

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

using zqplatform::AdminCommandLine;
using zqplatform::AdminOutcome;

// The server a command names: its name and the file it stands for.
std::string serverText(const std::string& name, const std::string& path) {
  return name == path ? "server " + name : "server " + name + " (" + path + ")";
}

// What went wrong, with the server's error number; empty for success.
std::string statusText(const zqdb::DbStatus& status) {
  if (status.ok()) return std::string();
  std::string text = "error " + std::to_string(status.code) + ": " + status.text;
  if (status.parseOffset > 0) text += " (offset " + std::to_string(status.parseOffset) + ")";
  return text;
}

// The file of the server a command line names (its first value), and how
// the messages name it.
struct ServerFile {
  std::string path;
  std::string text;
};

AdminOutcome findServer(const AdminCommandLine& line, ServerFile* server) {
  const std::string& name = line.values[0];
  if (!zqdb::resolveServerPath(name, &server->path))
    return AdminOutcome::usage(std::string(line.command->name) + ": '" + name +
                               "' is no server name (a path with '/', or letters, digits, '_', '-' and '.')");
  server->text = serverText(name, server->path);
  return AdminOutcome::done();
}

// Runs body on the server the command line names, opened, for a command on
// object (what the messages name before the server: "user APP on "). body
// answers what went wrong, empty when nothing did. A file that is not a
// server's is left as it is.
// use is kStore for a command that writes, kStoreRead for one that only
// shows: a user who may only read the server runs it.
template <typename Body>
AdminOutcome onServer(const AdminCommandLine& line, const std::string& object, Body body,
                      zqplatform::FileUse use = zqplatform::FileUse::kStore) {
  ServerFile server;
  if (AdminOutcome refused = findServer(line, &server); !refused.ok()) return refused;
  const std::string what = std::string(line.command->name) + " " + object + server.text + ": ";
  std::string problem = zqplatform::fileProblem(server.path, use);
  if (problem.empty()) problem = zqplatform::storeFileProblem(server.path, zqplatform::StoreKind::kServer);
  if (!problem.empty()) return AdminOutcome::failed(what + problem);
  std::unique_ptr<zqdb::DbServer> db;
  if (zqdb::DbStatus status = zqdb::DbServer::open(line.values[0], &db); !status.ok())
    return AdminOutcome::failed(what + statusText(status));
  problem = body(*db);
  return problem.empty() ? AdminOutcome::done() : AdminOutcome::failed(what + problem);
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

AdminOutcome runCreate(const AdminCommandLine& line) {
  zqdb::ServerOptions options;
  // The cost a server is made with is the setting PASSWORD_ITERATIONS: the
  // same range, refused with the same text as set-setting.
  if (line.hasOption) {
    std::int64_t iterations = 0;
    if (!zqdb::readWholeNumber(zqdb::settings::kPasswordIterations, line.optionValue, &iterations))
      return AdminOutcome::usage("create: --iterations: " +
                                 zqdb::settingValueProblem(zqdb::settings::kPasswordIterations, line.optionValue));
    options.passwordIterations = static_cast<int>(iterations);
  }
  ServerFile server;
  if (AdminOutcome refused = findServer(line, &server); !refused.ok()) return refused;
  if (std::string problem = zqplatform::fileProblem(server.path, zqplatform::FileUse::kNewFile); !problem.empty())
    return AdminOutcome::failed("create " + server.text + ": " + problem);
  std::unique_ptr<zqdb::DbServer> made;
  zqdb::DbStatus status = zqdb::DbServer::create(line.values[0], options, &made);
  if (!status.ok()) return AdminOutcome::failed("create " + server.text + ": " + statusText(status));
  // A name without '/' gains the folder and ".db": say which file it is.
  std::cout << "zqdbadmin: made " << server.text << "\n";
  return AdminOutcome::done();
}

AdminOutcome runApplySchema(const AdminCommandLine& line) {
  const std::string folder = line.values.size() > 1 ? line.values[1] : "schema";
  if (std::string problem = zqplatform::fileProblem(folder, zqplatform::FileUse::kFolder); !problem.empty())
    return AdminOutcome::failed("apply-schema: schema folder " + folder + ": " + problem);
  return onServer(line, "schema folder " + folder + " on ",
                  [&](zqdb::DbServer& db) { return statusText(db.applySchema(folder)); });
}

// add-user and set-password: the password is read once the server is open.
AdminOutcome runPasswordCommand(const AdminCommandLine& line,
                                zqdb::DbStatus (zqdb::DbServer::*store)(std::string_view, std::string_view)) {
  const std::string& user = line.values[1];
  return onServer(line, "user " + user + " on ", [&](zqdb::DbServer& db) {
    std::string password;
    std::string problem = readPassword(line.hasOption ? &line.optionValue : nullptr, &password);
    return problem.empty() ? statusText((db.*store)(user, password)) : problem;
  });
}

AdminOutcome runAddUser(const AdminCommandLine& line) { return runPasswordCommand(line, &zqdb::DbServer::addUser); }

AdminOutcome runSetPassword(const AdminCommandLine& line) {
  return runPasswordCommand(line, &zqdb::DbServer::setPassword);
}

AdminOutcome runGrantRole(const AdminCommandLine& line) {
  const std::string& user = line.values[1];
  const std::string& role = line.values[2];
  return onServer(line, "role " + role + " for user " + user + " on ", [&](zqdb::DbServer& db) {
    std::string problem = line.hasOption ? std::string() : roleProblem(db, role);
    return problem.empty() ? statusText(db.grantRole(user, role)) : problem;
  });
}

AdminOutcome runAddTableOwner(const AdminCommandLine& line) {
  const std::string& user = line.values[1];
  // A table named twice (in any case: the server keeps names in upper
  // case) is recorded, and named, once.
  std::vector<std::string> tables;
  std::set<std::string> named;
  std::string names;
  for (auto table = line.values.begin() + 2; table != line.values.end(); ++table) {
    if (!named.insert(zqdb::upperCase(*table)).second) continue;
    tables.push_back(*table);
    names += (names.empty() ? "" : ", ") + *table;
  }
  return onServer(line, "tables " + names + " for user " + user + " on ", [&](zqdb::DbServer& db) {
    std::string problem = statusText(db.addTableOwners(user, tables));
    if (problem.empty()) std::cout << "zqdbadmin: recorded " << user << " as the maker of " << names << "\n";
    return problem;
  });
}

AdminOutcome runRunSql(const AdminCommandLine& line) {
  const std::string& file = line.values[1];
  if (std::string problem = zqplatform::fileProblem(file, zqplatform::FileUse::kRead); !problem.empty())
    return AdminOutcome::failed("run-sql: SQL file " + file + ": " + problem);
  return onServer(line, "SQL file " + file + " on ",
                  [&](zqdb::DbServer& db) { return statusText(db.runSqlFile(file)); });
}

// Only a setting the server or a client reads, with a value it can read:
// it would use its default in place of any other, and say nothing.
AdminOutcome runSetSetting(const AdminCommandLine& line) {
  const std::string& name = line.values[1];
  const std::string& value = line.values[2];
  const zqdb::ServerSetting* setting = zqdb::findServerSetting(name);
  if (setting == nullptr) {
    std::string names;
    for (const zqdb::ServerSetting* each : zqdb::serverSettings())
      names += std::string(names.empty() ? "" : ", ") + each->name;
    return AdminOutcome::usage("set-setting: unknown NAME '" + name + "' (" + names + ")");
  }
  if (std::string problem = zqdb::settingValueProblem(*setting, value); !problem.empty())
    return AdminOutcome::usage("set-setting: " + problem);
  return onServer(line, "setting " + std::string(setting->name) + " on ",
                  [&](zqdb::DbServer& db) { return statusText(db.setSetting(setting->name, value)); });
}

AdminOutcome runCreateQueue(const AdminCommandLine& line) {
  std::vector<int> sizes;
  for (size_t i = 2; i < line.values.size(); ++i) {
    int size = 0;
    if (!parseNumber(line.values[i], 6, &size) || size < zqqschema::kMinSectionSlots ||
        size > zqqschema::kMaxSectionSlots)
      return AdminOutcome::usage("create-queue: SIZE '" + line.values[i] + "' is not a number of slots (" +
                                 std::to_string(zqqschema::kMinSectionSlots) + " to " +
                                 std::to_string(zqqschema::kMaxSectionSlots) +
                                 "; a section of N slots holds N-1 pages)");
    sizes.push_back(size);
  }
  const std::string& queue = line.values[1];
  return onServer(line, "queue " + queue + " on ", [&](zqdb::DbServer& db) {
    zqplatform::TerminalProgress progress(STDERR_FILENO, "create-queue " + queue + ": slots");
    return statusText(zqqschema::createTableQueue(db, queue, sizes,
                                                  [&](int64_t made, int64_t total) { progress.show(made, total); }));
  });
}

AdminOutcome runDropQueue(const AdminCommandLine& line) {
  const std::string& queue = line.values[1];
  return onServer(line, "queue " + queue + " on ",
                  [&](zqdb::DbServer& db) { return statusText(zqqschema::dropTableQueue(db, queue)); });
}

AdminOutcome runHead(const AdminCommandLine& line) {
  const std::vector<std::string>& values = line.values;
  int section = 0;
  if (!parseNumber(values[2], 2, &section))
    return AdminOutcome::usage("head: SECTION '" + values[2] + "' is not a section number (0 to 99)");
  zqplatform::HeadAction action = zqplatform::HeadAction::kShow;
  if (AdminOutcome refused = zqplatform::readHeadAction(line, 3, &action); !refused.ok()) return refused;
  ServerFile server;
  if (AdminOutcome refused = findServer(line, &server); !refused.ok()) return refused;
  const std::string& queue = values[1];
  const std::string object = "queue " + queue + " section " + values[2] + " on ";
  const zqplatform::FileUse use =
      action == zqplatform::HeadAction::kShow ? zqplatform::FileUse::kStoreRead : zqplatform::FileUse::kStore;
  return onServer(
      line, object,
      [&](zqdb::DbServer& db) {
        zqqschema::TableQueueHead head;
        const std::string target = values.size() > 4 ? values[4] : std::string();
        zqdb::DbStatus status = zqqschema::tableQueueHead(db, queue, section, action, target, &head);
        if (!status.ok()) return statusText(status);
        showHead(object + server.text, head);
        if (action != zqqschema::HeadAction::kShow) {
          std::cout << "zqdbadmin: " << (action == zqqschema::HeadAction::kDelete ? "deleted" : "moved")
                    << " the message at slot " << head.offset << " (pass " << head.wrap << ") of queue " << queue
                    << " section " << section
                    << (action == zqqschema::HeadAction::kMove ? " to queue " + target + " section 0" : "") << "\n";
        }
        return std::string();
      },
      use);
}

// set-setting's help: each setting with its form and its readers.
std::string settingsHelp() {
  std::string text = "Sets a setting of the server that the server or a client reads. NAME is one of:\n";
  for (const zqdb::ServerSetting* setting : zqdb::serverSettings()) {
    text += "  " + std::string(setting->name) + " (" + zqdb::settingForm(*setting) + ")\n      read by " +
            setting->readBy + "\n";
  }
  return text + "A value of another form is refused: the readers would use their default instead.";
}

const std::string kSettingsHelp = settingsHelp();

const std::string kCreateHelp =
    "Makes a new server file with no user; N is the password hashing's cost (" +
    zqdb::settingForm(zqdb::settings::kPasswordIterations) + ", default " +
    std::to_string(zqdb::PasswordHash::kDefaultIterations) + "),\nkept as the setting " +
    zqdb::settings::kPasswordIterations.name + ".";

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
         .about = kCreateHelp.c_str(),
         .run = runCreate},
        {.name = "apply-schema",
         .required = {"SERVER"},
         .optional = {"FOLDER"},
         .about = "Runs every *.sql file of FOLDER (default: schema) in name order.",
         .run = runApplySchema},
        {.name = "add-user",
         .required = {"SERVER", "USER"},
         .option = "--password-env",
         .optionValue = "VAR",
         .about = "Adds a user with a password.",
         .run = runAddUser},
        {.name = "set-password",
         .required = {"SERVER", "USER"},
         .option = "--password-env",
         .optionValue = "VAR",
         .about = "Gives a user a new password.",
         .run = runSetPassword},
        {.name = "grant-role",
         .required = {"SERVER", "USER", "ROLE"},
         .option = "--new-role",
         .about = "Grants a user a role that another user holds; a role no user holds yet is granted only\n"
                  "with --new-role, so that a misspelt role is refused.",
         .run = runGrantRole},
        {.name = "add-table-owner",
         .required = {"SERVER", "USER", "TABLE"},
         .optional = {"TABLE"},
         .lastRepeats = true,
         .about = "Records USER as the maker of tables that no user is recorded to have made (a session made\n"
                  "them before the server kept the record): keys may then join them to USER's other tables.\n"
                  "Refused, with none recorded, for a table whose maker is recorded, and for the schema's,\n"
                  "the server's and the engine's tables.",
         .run = runAddTableOwner},
        {.name = "run-sql",
         .required = {"SERVER", "FILE"},
         .about = "Runs the statements of FILE: all or none.",
         .run = runRunSql},
        {.name = "set-setting",
         .required = {"SERVER", "NAME", "VALUE"},
         .about = kSettingsHelp.c_str(),
         .run = runSetSetting},
        {.name = "create-queue",
         .required = {"SERVER", "QUEUE", "SIZE"},
         .optional = {"SIZE"},
         .lastRepeats = true,
         .about = "Makes a table queue of one section per SIZE (slots, 2 to 100000), counting from 0. A section\n"
                  "of N slots holds N-1 pages: N-1 messages of one page, fewer of several.\n"
                  "QUEUE: 1 to 32 letters, digits, '_', '.' or '-'.",
         .run = runCreateQueue},
        {.name = "drop-queue",
         .required = {"SERVER", "QUEUE"},
         .about = "Removes a table queue with its slots.",
         .run = runDropQueue},
        {.name = "head",
         .required = {"SERVER", "QUEUE", "SECTION"},
         .optional = {"ACTION", "TARGET"},
         .about = "Shows the message a get takes next from a section of QUEUE; with ACTION delete deletes it,\n"
                  "with move TARGET moves it to section 0 of queue TARGET (a message no get can deliver is\n"
                  "cleared so).",
         .run = runHead},
    });

}  // namespace

int main(int argc, char** argv) { return kProgram.run(std::vector<std::string>(argv + 1, argv + argc)); }
