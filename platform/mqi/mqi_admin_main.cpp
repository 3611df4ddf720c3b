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
#include <string>
#include <vector>

#include "platform/common/AdminCommandLine.h"
#include "platform/common/StoreRoom.h"
#include "platform/mqi/QueueManagerAdmin.h"
#include "platform/mqi/QueueManagerPath.h"

namespace {

using zqplatform::AdminCommandLine;
using zqplatform::AdminOutcome;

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

// The manager a command line names (its first value), as messages name it.
std::string managerText(const AdminCommandLine& line) { return "queue manager " + line.values[0]; }

// The file of the manager a command line names.
AdminOutcome findManager(const AdminCommandLine& line, std::string* path) {
  if (zqmq::resolveQueueManagerPath(line.values[0], path)) return AdminOutcome::done();
  return AdminOutcome::usage(std::string(line.command->name) + ": '" + line.values[0] +
                             "' is no queue manager name (a path with '/', or letters, digits, '_', '-' and '.')");
}

// Runs body on the manager the command line names, opened for use; what
// (the command and its object) is named when body fails. body answers
// whether it was done, else says why in error. A file that is not a
// manager's is left as it is.
template <typename Body>
AdminOutcome onManager(const AdminCommandLine& line, const std::string& what, Body body,
                       zqmq::QueueManagerAdmin::Use use = zqmq::QueueManagerAdmin::Use::kChange) {
  const std::string command = line.command->name;
  std::string path;
  if (AdminOutcome refused = findManager(line, &path); !refused.ok()) return refused;
  std::unique_ptr<zqmq::QueueManagerAdmin> admin;
  std::string error;
  if (!zqmq::QueueManagerAdmin::open(line.values[0], &admin, &error, use))
    return AdminOutcome::failed(command + " on " + managerText(line) + ": " + error);
  return body(*admin, &error) ? AdminOutcome::done() : AdminOutcome::failed(what + ": " + error);
}

AdminOutcome runCreate(const AdminCommandLine& line) {
  std::string path;
  if (AdminOutcome refused = findManager(line, &path); !refused.ok()) return refused;
  std::string error;
  if (!zqmq::QueueManagerAdmin::createManager(line.values[0], &error))
    return AdminOutcome::failed("create " + managerText(line) + ": " + error);
  // A name without '/' gains the folder and ".qm": say which file it is.
  std::cout << "zqmqadmin: made " << managerText(line) << " (" << path << ")\n";
  return AdminOutcome::done();
}

AdminOutcome runDefine(const AdminCommandLine& line) {
  std::int64_t depth = 0;
  if (!parseDepth(line.values[2], &depth))
    return AdminOutcome::usage("define: MAXDEPTH '" + line.values[2] + "' is not a number (0 to 999999999)");
  return onManager(line, "define queue " + line.values[1] + " on " + managerText(line),
                   [&](zqmq::QueueManagerAdmin& admin, std::string* error) {
                     return admin.defineQueue(line.values[1], depth, error);
                   });
}

AdminOutcome runDelete(const AdminCommandLine& line) {
  return onManager(line, "delete queue " + line.values[1] + " on " + managerText(line),
                   [&](zqmq::QueueManagerAdmin& admin, std::string* error) {
                     return admin.deleteQueue(line.values[1], line.hasOption, error);
                   });
}

// stop and start.
AdminOutcome runSwitch(const AdminCommandLine& line) {
  const bool start = std::string_view(line.command->name) == "start";
  return onManager(
      line, std::string(line.command->name) + " " + managerText(line),
      [&](zqmq::QueueManagerAdmin& admin, std::string* error) { return admin.setAvailable(start, error); });
}

// refuse and allow.
AdminOutcome runOptionSwitch(const AdminCommandLine& line) {
  const std::string command = line.command->name;
  MQLONG option = 0;
  if (!zqmq::QueueManagerAdmin::openOptionByName(line.values[2], &option))
    return AdminOutcome::usage(command + ": unknown OPTION '" + line.values[2] +
                               "' (INPUT, OUTPUT, INQUIRE, SET_IDENTITY_CONTEXT or SET_ALL_CONTEXT)");
  return onManager(line, command + " " + line.values[2] + " on queue " + line.values[1] + " of " + managerText(line),
                   [&](zqmq::QueueManagerAdmin& admin, std::string* error) {
                     return admin.setOptionRefused(line.values[1], option, command == "refuse", error);
                   });
}

// max-msg-length and disk-reserve: the figure on standard output.
template <bool (zqmq::QueueManagerAdmin::*read)(std::int64_t*, std::string*)>
AdminOutcome runShow(const AdminCommandLine& line) {
  return onManager(
      line, std::string(line.command->name) + " " + managerText(line),
      [&](zqmq::QueueManagerAdmin& admin, std::string* error) {
        std::int64_t figure = 0;
        if (!(admin.*read)(&figure, error)) return false;
        std::cout << figure << "\n";
        return true;
      },
      zqmq::QueueManagerAdmin::Use::kRead);
}

// A figure in bytes that the manager keeps: the values it takes, and its
// setter.
struct ByteFigure {
  std::int64_t least;
  std::int64_t most;
  bool (zqmq::QueueManagerAdmin::*set)(std::int64_t, std::string*);
};
constexpr ByteFigure kMaxMessageLength{1, zqmq::QueueManagerAdmin::kMaxMessageLengthLimit,
                                       &zqmq::QueueManagerAdmin::setMaxMessageLength};
constexpr ByteFigure kDiskReserve{zqplatform::StoreRoom::kLeastReserve, zqplatform::StoreRoom::kLargestReserve, &zqmq::QueueManagerAdmin::setDiskReserve};

// The BYTES of a set- command, in decimal digits from figure.least to
// figure.most; the usage error names the argument and the range, and tells
// a number outside it from text that is none.
AdminOutcome readBytes(const AdminCommandLine& line, const ByteFigure& figure, std::int64_t* bytes) {
  const std::string& text = line.values[1];
  const std::string most = std::to_string(figure.most);
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  // No more digits than the largest value has: the number cannot overflow.
  if (digits && text.size() <= most.size()) {
    *bytes = std::strtoll(text.c_str(), nullptr, 10);
    if (*bytes >= figure.least && *bytes <= figure.most) return AdminOutcome::done();
  }
  return AdminOutcome::usage(std::string(line.command->name) + ": BYTES '" + text + "' " +
                             (digits ? "is out of range" : "is not a number") + " (" + std::to_string(figure.least) +
                             " to " + most + ")");
}

template <const ByteFigure& figure>
AdminOutcome runSet(const AdminCommandLine& line) {
  std::int64_t bytes = 0;
  if (AdminOutcome refused = readBytes(line, figure, &bytes); !refused.ok()) return refused;
  return onManager(
      line, std::string(line.command->name) + " " + managerText(line),
      [&](zqmq::QueueManagerAdmin& admin, std::string* error) { return (admin.*figure.set)(bytes, error); });
}

AdminOutcome runHead(const AdminCommandLine& line) {
  const std::vector<std::string>& values = line.values;
  zqplatform::HeadAction action = zqplatform::HeadAction::kShow;
  if (AdminOutcome refused = zqplatform::readHeadAction(line, 2, &action); !refused.ok()) return refused;
  const std::string queue = "queue " + values[1] + " of " + managerText(line);
  return onManager(
      line, "head of " + queue,
      [&](zqmq::QueueManagerAdmin& admin, std::string* error) {
        zqmq::QueueManagerAdmin::Head head;
        const std::string target = values.size() > 3 ? values[3] : std::string();
        const bool done = admin.head(values[1], action, target, &head, error);
        if (head.found || done) showHead(queue, head);
        if (done && action == zqplatform::HeadAction::kDelete)
          std::cout << "zqmqadmin: deleted message " << head.message.id << " from queue " << values[1] << "\n";
        if (done && action == zqplatform::HeadAction::kMove)
          std::cout << "zqmqadmin: moved message " << head.message.id << " from queue " << values[1] << " to queue "
                    << target << "\n";
        return done;
      },
      action == zqplatform::HeadAction::kShow ? zqmq::QueueManagerAdmin::Use::kRead
                                              : zqmq::QueueManagerAdmin::Use::kChange);
}

const std::string kSetDiskReserveHelp =
    "Sets the free space, in bytes, that puts leave on the file system for gets (" +
    std::to_string(kDiskReserve.least) + " to " + std::to_string(kDiskReserve.most) +
    ":\nthe least is the room that a get's, a delete's and this command's own commit need).";

const zqplatform::AdminProgram kProgram(
    {"zqmqadmin", ZQ_PACKAGE, ZQ_VERSION,
     "OPTION is INPUT, OUTPUT, INQUIRE, SET_IDENTITY_CONTEXT or SET_ALL_CONTEXT.\n"
     "A QMGR with '/' is a file path; another name N is $ZQ_MQ_DIR/N.qm (default folder: .);\n"
     "a blank name is $ZQ_MQ_DEFAULT_QMGR (default: default). create says which file it made.\n"},
    {
        {.name = "create", .required = {"QMGR"}, .about = "Makes the file of a new queue manager.", .run = runCreate},
        {.name = "define",
         .required = {"QMGR", "QUEUE", "MAXDEPTH"},
         .about = "Defines a queue that holds at most MAXDEPTH messages (0 to 999999999).",
         .run = runDefine},
        {.name = "delete",
         .required = {"QMGR", "QUEUE"},
         .option = "--purge",
         .about = "Deletes a queue; one that holds messages only with --purge, which deletes them too.",
         .run = runDelete},
        {.name = "stop",
         .required = {"QMGR"},
         .about = "Makes the manager refuse connects and fail every call.",
         .run = runSwitch},
        {.name = "start",
         .required = {"QMGR"},
         .about = "Makes a stopped manager take connects again.",
         .run = runSwitch},
        {.name = "refuse",
         .required = {"QMGR", "QUEUE", "OPTION"},
         .about = "Makes every open of the queue that asks for OPTION fail.",
         .run = runOptionSwitch},
        {.name = "allow",
         .required = {"QMGR", "QUEUE", "OPTION"},
         .about = "Takes back a refuse.",
         .run = runOptionSwitch},
        {.name = "max-msg-length",
         .required = {"QMGR"},
         .about = "Shows the longest message the manager takes.",
         .run = runShow<&zqmq::QueueManagerAdmin::maxMessageLength>},
        {.name = "set-max-msg-length",
         .required = {"QMGR", "BYTES"},
         .about = "Sets the longest message the manager takes (1 to 2147483647 bytes).",
         .run = runSet<kMaxMessageLength>},
        {.name = "disk-reserve",
         .required = {"QMGR"},
         .about = "Shows the free space, in bytes, that puts leave on the file system for gets.",
         .run = runShow<&zqmq::QueueManagerAdmin::diskReserve>},
        {.name = "set-disk-reserve",
         .required = {"QMGR", "BYTES"},
         .about = kSetDiskReserveHelp.c_str(),
         .run = runSet<kDiskReserve>},
        {.name = "head",
         .required = {"QMGR", "QUEUE"},
         .optional = {"ACTION", "TARGET"},
         .about = "Shows the message a get takes next from QUEUE; with ACTION delete deletes it, with move TARGET\n"
                  "moves it to queue TARGET (a message no get can deliver is cleared so).",
         .run = runHead},
    });

}  // namespace

int main(int argc, char** argv) { return kProgram.run(std::vector<std::string>(argv + 1, argv + argc)); }
