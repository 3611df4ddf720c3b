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
//
// Passwords are never taken from the command line: they come from the
// environment variable named by --password-env, or else as one line on
// standard input (not echoed at a terminal).
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbserver/DbServer.h"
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
    "A SERVER with '/' is a file path; another name N is $ZQ_DBSERVER_DIR/N.db (default folder: .).\n"
    "create-queue makes a table queue of one section per SIZE (slots, 1 to 100000); drop-queue removes it\n"
    "with its slots. QUEUE: 1 to 32 letters, digits, '_', '.' or '-'.\n";

bool readPassword(const std::vector<std::string>& args, size_t from, std::string* password) {
  if (args.size() == from + 2 && args[from] == "--password-env") {
    const char* value = std::getenv(args[from + 1].c_str());
    if (value == nullptr || *value == '\0') {
      std::cerr << "zqdbadmin: environment variable " << args[from + 1] << " is not set\n";
      return false;
    }
    *password = value;
    return true;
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
  if (!read || password->empty()) {
    std::cerr << "zqdbadmin: no password on standard input\n";
    return false;
  }
  return true;
}

// A section size: decimal digits only, at most six of them.
bool parseSize(const std::string& text, int* size) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *size = std::atoi(text.c_str());
  return true;
}

// Runs the command; false for a command line it does not know.
bool run(const std::vector<std::string>& args, zqdb::DbStatus* status) {
  if (args.size() < 2) return false;
  const std::string& command = args[0];
  const std::string& name = args[1];
  std::unique_ptr<zqdb::DbServer> server;
  if (command == "create" && (args.size() == 2 || (args.size() == 4 && args[2] == "--iterations"))) {
    zqdb::ServerOptions options;
    if (args.size() == 4) options.passwordIterations = std::atoi(args[3].c_str());
    *status = zqdb::DbServer::create(name, options, &server);
    return true;
  }
  if (command == "apply-schema" && args.size() <= 3) {
    *status = zqdb::DbServer::open(name, &server);
    if (status->ok()) *status = server->applySchema(args.size() == 3 ? args[2] : "schema");
    return true;
  }
  bool passwordArgs = args.size() == 3 || (args.size() == 5 && args[3] == "--password-env");
  if ((command == "add-user" || command == "set-password") && passwordArgs) {
    std::string password;
    if (!readPassword(args, 3, &password)) {
      *status = zqdb::DbStatus::error(zqdb::kValueError, "no password given");
      return true;
    }
    *status = zqdb::DbServer::open(name, &server);
    if (!status->ok()) return true;
    *status = command == "add-user" ? server->addUser(args[2], password) : server->setPassword(args[2], password);
    return true;
  }
  if (command == "grant-role" && args.size() == 4) {
    *status = zqdb::DbServer::open(name, &server);
    if (status->ok()) *status = server->grantRole(args[2], args[3]);
    return true;
  }
  if (command == "set-setting" && args.size() == 4) {
    *status = zqdb::DbServer::open(name, &server);
    if (status->ok()) *status = server->setSetting(args[2], args[3]);
    return true;
  }
  if (command == "create-queue" && args.size() >= 4) {
    std::vector<int> sizes;
    for (size_t i = 3; i < args.size(); ++i) {
      int size = 0;
      if (!parseSize(args[i], &size)) return false;
      sizes.push_back(size);
    }
    *status = zqdb::DbServer::open(name, &server);
    if (status->ok()) *status = zqqschema::createTableQueue(*server, args[2], sizes);
    return true;
  }
  if (command == "drop-queue" && args.size() == 3) {
    *status = zqdb::DbServer::open(name, &server);
    if (status->ok()) *status = zqqschema::dropTableQueue(*server, args[2]);
    return true;
  }
  if (command == "run-sql" && args.size() == 3) {
    *status = zqdb::DbServer::open(name, &server);
    if (status->ok()) *status = server->runSqlFile(args[2]);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  zqdb::DbStatus status;
  if (!run(args, &status)) {
    std::cerr << kUsage;
    return 2;
  }
  if (!status.ok()) {
    std::cerr << "zqdbadmin: error " << status.code << ": " << status.text;
    if (status.parseOffset > 0) std::cerr << " (offset " << status.parseOffset << ")";
    std::cerr << "\n";
    return 1;
  }
  return 0;
}
