// The command line of the admin programs (zqdbadmin, zqmqadmin): the form of
// each command, reading a command line by those forms, and the answers to
// --help, COMMAND --help and --version, so that both programs take, explain
// and refuse command lines alike.
//
// Each program is a table of its commands, each with its own handler.
//
// Exit codes: 0 for help and version, 2 for a command line the program does
// not take (one line on standard error naming the bad word, and where help
// is), 1 for a command that failed.
#ifndef ZQ_PLATFORM_COMMON_ADMINCOMMANDLINE_H_
#define ZQ_PLATFORM_COMMON_ADMINCOMMANDLINE_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/HeadAction.h"

namespace zqplatform {

struct AdminCommandLine;

// What a command's handler answers: done, a command line the program does
// not take (exit 2), or a command that failed (exit 1), with the text that
// names the argument or object and says why.
struct AdminOutcome {
  int exitCode = 0;
  std::string text;

  bool ok() const { return exitCode == 0; }
  static AdminOutcome done() { return AdminOutcome{}; }
  static AdminOutcome usage(std::string text) { return AdminOutcome{2, std::move(text)}; }
  static AdminOutcome failed(std::string text) { return AdminOutcome{1, std::move(text)}; }
};

// Runs one command line, read by its command's form.
using AdminHandler = AdminOutcome (*)(const AdminCommandLine& line);

// One command: its fixed arguments by name, then optional ones of which the
// last may repeat, at most one option (with a value, or a switch), what it
// does, and its handler.
struct AdminCommand {
  const char* name;
  std::vector<const char*> required;
  std::vector<const char*> optional;
  bool lastRepeats = false;
  const char* option = nullptr;       // "--iterations", or null
  const char* optionValue = nullptr;  // the option's value ("N"); null for a switch
  const char* about = "";             // what the command does, one or more lines
  AdminHandler run = nullptr;
};

// A command line read by its command's form.
struct AdminCommandLine {
  const AdminCommand* command = nullptr;
  std::vector<std::string> values;  // the fixed and optional arguments, in order
  bool hasOption = false;
  std::string optionValue;
};

// What a head command does with the message at the head of a queue, read
// from the values from at on: nothing (it is shown), "delete", or
// "move TARGET". A usage outcome names a word the command does not take.
AdminOutcome readHeadAction(const AdminCommandLine& line, size_t at, HeadAction* action);

// What an admin program says of itself.
struct AdminProgramText {
  std::string name;     // "zqdbadmin"
  std::string package;  // the package it ships in
  std::string version;
  std::string notes;  // what every command's help ends with (how names are read)
};

class AdminProgram {
 public:
  AdminProgram(AdminProgramText text, std::vector<AdminCommand> commands);

  // Reads the arguments after the program's name and runs the command's
  // handler: the exit code, after the help, the version, the usage error
  // or the failure has been printed.
  int run(const std::vector<std::string>& args) const;

  // The usage line of a command ("create SERVER [--iterations N]").
  static std::string usage(const AdminCommand& command);

 private:
  // Empty when line holds a command to run; else the exit code, as run.
  std::optional<int> read(const std::vector<std::string>& args, AdminCommandLine* line) const;
  // A command line the program does not take, found while running command
  // (null before a command was known): prints the one line and gives 2.
  int usageError(const AdminCommand* command, const std::string& problem) const;
  // A command that failed: prints "NAME: text" and gives 1.
  int failure(const std::string& text) const;
  std::optional<int> readArguments(const AdminCommand& command, const std::vector<std::string>& args,
                                   AdminCommandLine* line) const;
  void printHelp(const AdminCommand* command) const;

  AdminProgramText text_;
  std::vector<AdminCommand> commands_;
};

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_ADMINCOMMANDLINE_H_
