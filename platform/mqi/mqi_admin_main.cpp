// zqmqadmin: makes and administers embedded queue managers.
//
//   zqmqadmin create QMGR
//   zqmqadmin define QMGR QUEUE MAXDEPTH
//   zqmqadmin delete QMGR QUEUE [--purge]
//   zqmqadmin stop QMGR | start QMGR
//   zqmqadmin refuse QMGR QUEUE OPTION | allow QMGR QUEUE OPTION
//   zqmqadmin max-msg-length QMGR | set-max-msg-length QMGR BYTES
//   zqmqadmin disk-reserve QMGR | set-disk-reserve QMGR BYTES
//   zqmqadmin head QMGR QUEUE [delete | move TARGET]
//   zqmqadmin COMMAND --help | --help | --version
//
// A command line it does not take exits with 2 and a failed command with 1,
// each with a message that names the argument or object and the reason.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/AdminCommandLine.h"
#include "platform/mqi/QueueManagerAdmin.h"
#include "platform/mqi/QueueManagerPath.h"

namespace {

using zqplatform::AdminCommand;

const zqplatform::AdminProgram kProgram(
    {"zqmqadmin", ZQ_PACKAGE, ZQ_VERSION,
     "OPTION is INPUT, OUTPUT, INQUIRE, SET_IDENTITY_CONTEXT or SET_ALL_CONTEXT.\n"
     "A QMGR with '/' is a file path; another name N is $ZQ_MQ_DIR/N.qm (default folder: .);\n"
     "a blank name is $ZQ_MQ_DEFAULT_QMGR (default: default). create says which file it made.\n"},
    {
        {.name = "create", .required = {"QMGR"}, .about = "Makes the file of a new queue manager."},
        {.name = "define",
         .required = {"QMGR", "QUEUE", "MAXDEPTH"},
         .about = "Defines a queue that holds at most MAXDEPTH messages (0 to 999999999)."},
        {.name = "delete",
         .required = {"QMGR", "QUEUE"},
         .option = "--purge",
         .about = "Deletes a queue; one that holds messages only with --purge, which deletes them too."},
        {.name = "stop", .required = {"QMGR"}, .about = "Makes the manager refuse connects and fail every call."},
        {.name = "start", .required = {"QMGR"}, .about = "Makes a stopped manager take connects again."},
        {.name = "refuse",
         .required = {"QMGR", "QUEUE", "OPTION"},
         .about = "Makes every open of the queue that asks for OPTION fail."},
        {.name = "allow", .required = {"QMGR", "QUEUE", "OPTION"}, .about = "Takes back a refuse."},
        {.name = "max-msg-length", .required = {"QMGR"}, .about = "Shows the longest message the manager takes."},
        {.name = "set-max-msg-length",
         .required = {"QMGR", "BYTES"},
         .about = "Sets the longest message the manager takes (1 to 2147483647 bytes)."},
        {.name = "disk-reserve",
         .required = {"QMGR"},
         .about = "Shows the free space, in bytes, that puts leave on the file system for gets."},
        {.name = "set-disk-reserve",
         .required = {"QMGR", "BYTES"},
         .about = "Sets the free space, in bytes, that puts leave on the file system for gets (0 keeps none)."},
        {.name = "head",
         .required = {"QMGR", "QUEUE"},
         .optional = {"ACTION", "TARGET"},
         .about = "Shows the message a get takes next from QUEUE; with ACTION delete deletes it, with move TARGET\n"
                  "moves it to queue TARGET (a message no get can deliver is cleared so)."},
    });

bool parseDepth(const std::string& text, std::int64_t* depth) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *depth = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

// A body's first bytes as text: printable ones as they are, others as \xNN.
std::string bodyPreview(const std::string& body) {
  constexpr size_t kShown = 64;
  std::string text;
  for (size_t i = 0; i < body.size() && i < kShown; ++i) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      text += escaped;
    }
  }
  return body.size() > kShown ? text + "..." : text;
}

void showHead(const std::string& queue, const zqmq::QueueManagerAdmin::Head& head) {
  if (!head.found) {
    std::cout << queue << ": no message a get could take\n";
    return;
  }
  const zqmq::StoredMessage& message = head.message;
  std::cout << queue << ": message " << message.id << " at the head, 1 of " << head.visible
            << " a get could take\n  priority " << message.priority << ", backed out " << message.backoutCount
            << " times, descriptor " << message.descriptor.size() << " bytes, body " << message.bodyLength
            << " bytes\n";
  if (!head.undeliverable.empty()) {
    std::cout << "  a get refuses it (MQRC_UNEXPECTED_ERROR): " << head.undeliverable << "\n";
  } else if (message.bodyLength > head.maxMessageLength) {
    std::cout << "  a get answers MQRC_MSG_TOO_BIG_FOR_Q while the longest message is " << head.maxMessageLength
              << " bytes\n";
  } else {
    std::cout << "  a get delivers it\n";
  }
  if (message.bodyLength <= zqmq::QueueManagerAdmin::kHeadBodyShown && !message.contentMissing)
    std::cout << "  body: " << bodyPreview(message.body) << "\n";
}

// Runs a command line already read; its exit code.
int runCommand(const zqplatform::AdminCommandLine& line) {
  const AdminCommand* form = line.command;
  const std::vector<std::string>& values = line.values;
  const std::string command = form->name;
  const std::string manager = "queue manager " + values[0];

  // Arguments read before the manager is touched.
  std::int64_t depth = 0;
  if (command == "define" && !parseDepth(values[2], &depth))
    return kProgram.usageError(form, "define: MAXDEPTH '" + values[2] + "' is not a number (0 to 999999999)");
  std::int64_t length = 0;
  if (command == "set-max-msg-length" && (!parseDepth(values[1], &length) || length < 1))
    return kProgram.usageError(form, "set-max-msg-length: BYTES '" + values[1] + "' is not a number (1 to 2147483647)");
  if (command == "set-disk-reserve" && !parseDepth(values[1], &length))
    return kProgram.usageError(form, "set-disk-reserve: BYTES '" + values[1] + "' is not a number (0 to 9999999999)");
  zqmq::QueueManagerAdmin::HeadAction headAction = zqmq::QueueManagerAdmin::HeadAction::kShow;
  if (command == "head" && values.size() > 2) {
    const std::string& action = values[2];
    if (action == "delete" && values.size() == 3) {
      headAction = zqmq::QueueManagerAdmin::HeadAction::kDelete;
    } else if (action == "move" && values.size() == 4) {
      headAction = zqmq::QueueManagerAdmin::HeadAction::kMove;
    } else if (action == "move") {
      return kProgram.usageError(form, "head: move needs TARGET, the queue the message goes to");
    } else if (action == "delete") {
      return kProgram.usageError(form, "head: unexpected argument '" + values[3] + "'");
    } else {
      return kProgram.usageError(form, "head: unknown ACTION '" + action + "' (delete or move)");
    }
  }
  MQLONG openOption = 0;
  if ((command == "refuse" || command == "allow") && !zqmq::QueueManagerAdmin::openOptionByName(values[2], &openOption))
    return kProgram.usageError(form, command + ": unknown OPTION '" + values[2] +
                                         "' (INPUT, OUTPUT, INQUIRE, SET_IDENTITY_CONTEXT or SET_ALL_CONTEXT)");

  std::string path;
  if (!zqmq::resolveQueueManagerPath(values[0], &path))
    return kProgram.usageError(form, command + ": '" + values[0] +
                                         "' is no queue manager name (a path with '/', or letters, digits, '_', '-' "
                                         "and '.')");

  std::string error;
  if (command == "create") {
    if (!zqmq::QueueManagerAdmin::createManager(values[0], &error))
      return kProgram.failure("create " + manager + ": " + error);
    // A name without '/' gains the folder and ".qm": say which file it is.
    std::cout << "zqmqadmin: made " << manager << " (" << path << ")\n";
    return 0;
  }
  std::unique_ptr<zqmq::QueueManagerAdmin> admin;
  if (!zqmq::QueueManagerAdmin::open(values[0], &admin, &error))
    return kProgram.failure(command + " on " + manager + ": " + error);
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
  } else if (command == "head") {
    const std::string queue = "queue " + values[1] + " of " + manager;
    what = "head of " + queue;
    zqmq::QueueManagerAdmin::Head head;
    const std::string target = values.size() > 3 ? values[3] : std::string();
    done = admin->head(values[1], headAction, target, &head, &error);
    if (head.found || done) showHead(queue, head);
    if (done && headAction == zqmq::QueueManagerAdmin::HeadAction::kDelete)
      std::cout << "zqmqadmin: deleted message " << head.message.id << " from queue " << values[1] << "\n";
    if (done && headAction == zqmq::QueueManagerAdmin::HeadAction::kMove)
      std::cout << "zqmqadmin: moved message " << head.message.id << " from queue " << values[1] << " to queue "
                << target << "\n";
  } else if (command == "delete") {
    what = "delete queue " + values[1] + " on " + manager;
    done = admin->deleteQueue(values[1], line.hasOption, &error);
  } else {
    what = command + " " + values[2] + " on queue " + values[1] + " of " + manager;
    done = admin->setOptionRefused(values[1], openOption, command == "refuse", &error);
  }
  return done ? 0 : kProgram.failure(what + ": " + error);
}

}  // namespace

int main(int argc, char** argv) {
  zqplatform::AdminCommandLine line;
  if (std::optional<int> exit = kProgram.read(std::vector<std::string>(argv + 1, argv + argc), &line)) return *exit;
  return runCommand(line);
}
