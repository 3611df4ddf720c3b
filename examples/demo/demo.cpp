// The toolkit's main job as an application does it, through the object
// library's exported classes alone: a handle on a server that the admin
// programs prepared; per message a parse by the input format's name, the
// rules of the message type, a reformat into the output format, and the
// output put on a table queue with its message type as an option and got
// back. A message that fails shows its error and goes no further. For the
// rules hit it shows their subscriptions with each action and its options:
// where an application would route the message.
//
//   KESTRIX_PASSWORD=... kestrix_demo SERVER USER QUEUE ["message" ...]
//   (default messages: a good one and two that are meant to fail)
//
// Exit code 1 when a message given on the command line failed, 0 when all
// went through (and for the default messages, whose failures are meant).
#include <kestrix/ZQDbms.h>
#include <kestrix/ZQFormatter.h>
#include <kestrix/ZQQueue.h>
#include <kestrix/ZQRule.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kInputFormat[] = "FLAT_CUST";
constexpr char kOutputFormat[] = "REFORMAT_CUST";
constexpr char kAppGroup[] = "CUST_ROUTING";
const char* const kFields[] = {"CUST", "QTY", "CODE"};

// What a FLAT_CUST message looks like (testdata/formats/flat_cust.sql).
constexpr char kLayout[] =
    "A message is a FLAT_CUST record CUST|QTY|CODE: a customer name and a quantity (digits),\n"
    "each ended by '|', then a code of exactly two characters; for example acme|0042|X1.\n";

// A message to run, and why it fails when it is meant to.
struct Example {
  std::string message;
  const char* meantToFail = nullptr;
};

const char* text(const char* value) { return value != nullptr ? value : ""; }

// Every exported class reads its last error the same way.
template <class T>
bool showError(T& object, const char* step) {
  const char* why = nullptr;
  object.getErrorMsg(why);
  std::printf("  %s failed: error %ld: %s\n", step, object.getErrorNo(), text(why));
  return false;
}

bool parse(ZQFormatter& formatter, const std::string& message) {
  formatter.addInputMessage(kInputFormat, message.data(), static_cast<int>(message.size()));
  if (!formatter.parse()) return showError(formatter, "parse");
  for (const char* field : kFields) {
    const char* value = nullptr;
    std::printf("  %-5s = %s\n", field, formatter.getFieldAscii(field, 0, value) ? text(value) : "(absent)");
  }
  return true;
}

bool evaluateRules(ZQRule& rules, const std::string& message) {
  if (!rules.eval(kAppGroup, kInputFormat, message.data(), static_cast<long>(message.size()), 0))
    return showError(rules, "rules");
  long id = 0;
  const char* name = nullptr;
  std::printf("  rules hit:");
  while (rules.getHitRule(id, name)) std::printf(" %s", text(name));
  std::printf("\n  rules missed:");
  while (rules.getNoHitRule(id, name)) std::printf(" %s", text(name));
  std::printf("\n  subscriptions of the rules hit:");
  // One step per action of each subscription; its options follow.
  SUBSCRIPTION* step = nullptr;
  bool any = false;
  while (rules.getSubscription(step) && step != nullptr) {
    std::printf("\n    %s: %s", text(step->subscriptionName), text(step->actionName));
    OPTIONPAIR* option = nullptr;
    const char* separator = " (";
    while (rules.getOpt(option) && option != nullptr) {
      std::printf("%s%s=%s", separator, text(option->optionName), text(option->optionValue));
      separator = ", ";
    }
    if (*separator == ',') std::printf(")");
    any = true;
  }
  std::printf("%s\n", any ? "" : " none");
  return true;
}

bool reformat(ZQFormatter& formatter, std::string* output) {
  formatter.addOutputFormat(kOutputFormat);
  OutMsgGroup* group = nullptr;
  const char* data = nullptr;
  long length = 0;
  if (!formatter.reformat() || !formatter.getOutMsgGroup(kOutputFormat, group) ||
      !formatter.getOutMsgGroupMsg(group, 0, data, length))
    return showError(formatter, "reformat");
  output->assign(data, static_cast<size_t>(length));
  std::printf("  %s = \"%s\"\n", kOutputFormat, output->c_str());
  return true;
}

// Put and get each commit their own unit of work, as two applications would.
bool putAndGet(ZQDbms& dbms, ZQQueue& queue, std::string output) {
  if (!queue.setOpt("OPT_MSG_TYPE", kOutputFormat) || !queue.put(output.data(), static_cast<int>(output.size())))
    return showError(queue, "put");
  if (!dbms.commitXact()) return showError(dbms, "commit");
  queue.clrAll();
  const char* data = nullptr;
  long length = 0;
  const char* type = nullptr;
  if (!queue.get(data, length) || !queue.getOpt("OPT_MSG_TYPE", type)) return showError(queue, "get");
  std::printf("  got from the queue: \"%.*s\" (OPT_MSG_TYPE %s)\n", static_cast<int>(length), data, text(type));
  if (!dbms.commitXact()) return showError(dbms, "commit");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* password = std::getenv("KESTRIX_PASSWORD");
  if (argc < 4 || password == nullptr) {
    std::fprintf(stderr, "usage: KESTRIX_PASSWORD=... kestrix_demo SERVER USER QUEUE [\"message\" ...]\n");
    return 2;
  }
  std::vector<Example> messages;
  for (int i = 4; i < argc; ++i) messages.push_back({argv[i]});
  const bool given = !messages.empty();
  if (given) {
    std::printf("%s", kLayout);
  } else {
    messages = {{"acme|0042|X1"},
                {"acme|42x|X1", "QTY is not a number"},
                {"acme|0042|X1ZZ", "bytes are left after CODE's two characters"}};
  }

  // Why a log-on is refused is written to the library's log, which no
  // exported call reads: ZQ_CONSOLE_MSG=ON echoes it to standard error. The
  // demo asks for that while it logs on only, so that the messages meant to
  // fail later say why in its own words alone.
  const bool echo = std::getenv("ZQ_CONSOLE_MSG") == nullptr;
  if (echo) setenv("ZQ_CONSOLE_MSG", "ON", 1);
  // The handle and the session it opens live as long as the process.
  static ZQDbms* dbms = new ZQDbms(argv[1], argv[2], password, "formats");
  if (echo) unsetenv("ZQ_CONSOLE_MSG");
  if (dbms->connected() != 1) return showError(*dbms, "connect"), 1;
  std::printf("Connected to %s as %s\n", argv[1], argv[2]);
  ZQFormatter formatter(*dbms);
  ZQRule rules(*dbms, 0, "demo");
  ZQQueue queue(*dbms, argv[3], 0);
  if (!queue.ok()) return showError(queue, "queue"), 1;

  size_t moved = 0;
  size_t meant = 0;
  for (const Example& example : messages) {
    const std::string& message = example.message;
    std::printf("\n%s \"%s\"", kInputFormat, message.c_str());
    if (example.meantToFail != nullptr) std::printf(" (meant to fail: %s)", example.meantToFail);
    std::printf("\n");
    std::string output;
    if (parse(formatter, message) && evaluateRules(rules, message) && reformat(formatter, &output) &&
        putAndGet(*dbms, queue, output)) {
      ++moved;
    } else if (example.meantToFail != nullptr) {
      ++meant;
    }
  }
  std::printf("\n%zu of %zu messages went through", moved, messages.size());
  if (meant > 0) std::printf("; %zu failed as meant", meant);
  std::printf(".\n");
  return moved + meant == messages.size() ? 0 : 1;
}
