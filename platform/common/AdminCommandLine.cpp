/*
 * Turns the arguments of an admin program into a call of one command's handler, and the handler's
 * outcome into an exit code. run() passes them to read(), which picks the command from the table,
 * and readArguments() sorts the rest into values and the option. In both readers a returned number
 * means the line has been answered, by help, version or a usage error, and nothing more runs; an
 * empty result lets the handler go ahead. Help goes to standard output, refusals and failures to
 * standard error.
 */
#include "platform/common/AdminCommandLine.h"

#include <iostream>
#include <utility>

namespace zqplatform {

namespace {

bool isHelp(const std::string& word) { return word == "--help" || word == "-h"; }

}  // namespace

// With values {"Q", "move", "R"} and at 1 the action is kMove. TARGET is not handed back: it stays
// in values[at + 1] for the handler to read.
AdminOutcome readHeadAction(const AdminCommandLine& line, size_t at, HeadAction* action) {
  const std::vector<std::string>& values = line.values;
  const std::string name = line.command->name;
  *action = HeadAction::kShow;
  if (values.size() <= at) return AdminOutcome::done();
  const std::string& word = values[at];
  if (word != "delete" && word != "move")
    return AdminOutcome::usage(name + ": unknown ACTION '" + word + "' (delete or move)");
  const size_t words = word == "move" ? 2 : 1;
  // Only "move" can fail here: values is already known to reach past at, which is all that
  // "delete" needs.
  if (values.size() < at + words)
    return AdminOutcome::usage(name + ": move needs TARGET, the queue the message goes to");
  if (values.size() > at + words)
    return AdminOutcome::usage(name + ": unexpected argument '" + values[at + words] + "'");
  *action = word == "move" ? HeadAction::kMove : HeadAction::kDelete;
  return AdminOutcome::done();
}

AdminProgram::AdminProgram(AdminProgramText text, std::vector<AdminCommand> commands)
    : text_(std::move(text)), commands_(std::move(commands)) {}

// Optional names nest, since each can be given only after the one before: A and B with lastRepeats
// give "[A [B ...]]", the closing brackets added together at the end.
std::string AdminProgram::usage(const AdminCommand& command) {
  std::string line = command.name;
  for (const char* name : command.required) line += std::string(" ") + name;
  for (const char* name : command.optional) line += std::string(" [") + name;
  if (command.lastRepeats && !command.optional.empty()) line += std::string(" ...");
  line.append(command.optional.size(), ']');
  if (command.option != nullptr) {
    line += std::string(" [") + command.option;
    if (command.optionValue != nullptr) line += std::string(" ") + command.optionValue;
    line += "]";
  }
  return line;
}

void AdminProgram::printHelp(const AdminCommand* command) const {
  const std::string indent(text_.name.size() + 1, ' ');
  if (command != nullptr) {
    std::cout << "usage: " << text_.name << " " << usage(*command) << "\n" << command->about << "\n";
  } else {
    // Later lines start with seven blanks, the width of "usage: ", so the program names line up.
    const char* lead = "usage: ";
    for (const AdminCommand& each : commands_) {
      std::cout << lead << text_.name << " " << usage(each) << "\n";
      lead = "       ";
    }
    std::cout << lead << text_.name << " COMMAND --help | --help | --version\n";
  }
  std::cout << text_.notes;
}

std::optional<int> AdminProgram::read(const std::vector<std::string>& args, AdminCommandLine* line) const {
  if (args.empty()) return usageError(nullptr, "no command given");
  if (isHelp(args[0]) || args[0] == "help") {
    printHelp(nullptr);
    return 0;
  }
  if (args[0] == "--version") {
    std::cout << text_.name << " (" << text_.package << ") " << text_.version << "\n";
    return 0;
  }
  for (const AdminCommand& command : commands_)
    if (args[0] == command.name) return readArguments(command, args, line);
  return usageError(nullptr, "unknown command '" + args[0] + "'");
}

std::optional<int> AdminProgram::readArguments(const AdminCommand& command, const std::vector<std::string>& args,
                                               AdminCommandLine* line) const {
  // Points into commands_, so the line must not outlive the program.
  line->command = &command;
  const std::string name = command.name;
  // Help is looked for in a pass of its own, so that it is given even when an earlier word would
  // be refused.
  for (size_t i = 1; i < args.size(); ++i) {
    if (isHelp(args[i])) {
      printHelp(&command);
      return 0;
    }
  }
  for (size_t i = 1; i < args.size(); ++i) {
    if (command.option != nullptr && args[i] == command.option) {
      line->hasOption = true;
      if (command.optionValue == nullptr) continue;
      if (i + 1 == args.size())
        return usageError(&command, name + ": " + command.option + " needs a value " + command.optionValue);
      // The next word is taken as it stands, even if it begins with "--". When the option is given
      // twice, the last value stays.
      line->optionValue = args[++i];
    } else if (args[i].size() > 2 && args[i].compare(0, 2, "--") == 0) {
      // Only words longer than "--" itself get here; "-5" or a bare "--" counts as a value.
      return usageError(&command, name + ": unknown option '" + args[i] + "'");
    } else {
      line->values.push_back(args[i]);
    }
  }
  // The count of values is also the index of the first name not filled: one value for {A, B}
  // reports B.
  if (line->values.size() < command.required.size())
    return usageError(&command, name + ": " + command.required[line->values.size()] + " is missing");
  const size_t most = command.required.size() + command.optional.size();
  if (!command.lastRepeats && line->values.size() > most)
    return usageError(&command, name + ": unexpected argument '" + line->values[most] + "'");
  return std::nullopt;
}

int AdminProgram::run(const std::vector<std::string>& args) const {
  AdminCommandLine line;
  if (std::optional<int> exit = read(args, &line)) return *exit;
  AdminOutcome outcome = line.command->run(line);
  // A handler's usage outcome is printed like one found while reading, with the hint at the
  // command's own help.
  if (outcome.exitCode == 2) return usageError(line.command, outcome.text);
  if (outcome.exitCode != 0) return failure(outcome.text);
  return 0;
}

int AdminProgram::usageError(const AdminCommand* command, const std::string& problem) const {
  const std::string help = command == nullptr ? text_.name + " --help" : text_.name + " " + command->name + " --help";
  std::cerr << text_.name << ": " << problem << ". Try '" << help << "'.\n";
  return 2;
}

int AdminProgram::failure(const std::string& text) const {
  std::cerr << text_.name << ": " << text << "\n";
  return 1;
}

}  // namespace zqplatform
