// A client of the installed object library, built against the install
// prefix alone: it opens a session on a server that the admin programs
// prepared, parses and reformats a flat and a compound message by format
// name, evaluates a rule set, puts a message with an option on a table queue
// and gets it back, reads why a connect failed, and connects and disconnects
// a thousand times without growing.
//
//   deliverable_client SERVER USER     (the password in KESTRIX_PASSWORD)
#include <kestrix/ZQDbms.h>
#include <kestrix/ZQFormatter.h>
#include <kestrix/ZQQueue.h>
#include <kestrix/ZQRule.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

// Built with the address sanitizer, the client also weighs the heap.
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define CLIENT_COUNTS_HEAP 1
#endif

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

std::string text(const char* value) { return value != nullptr ? value : "(null)"; }

// The first message of the output group of a format after a reformat.
std::string firstOutput(ZQFormatter& formatter, const char* format) {
  OutMsgGroup* group = nullptr;
  const char* data = nullptr;
  long length = 0;
  if (!formatter.getOutMsgGroup(format, group) || !formatter.getOutMsgGroupMsg(group, 0, data, length)) return "";
  return std::string(data, static_cast<size_t>(length));
}

void parseAndReformat(DbmsSession* session) {
  ZQFormatter formatter(session);
  const std::string flat = "acme|0042|X1";
  formatter.addInputMessage("FLAT_CUST", flat.data(), static_cast<int>(flat.size()));
  formatter.addOutputFormat("REFORMAT_CUST");
  const char* value = nullptr;
  check(formatter.reformat() == 1, "flat message reformatted");
  const bool found = formatter.getFieldAscii("QTY", 0, value) == 1;
  check(found && text(value) == "0042", "flat field QTY = " + text(value));
  std::string out = firstOutput(formatter, "REFORMAT_CUST");
  check(out == "0042-ACME", "REFORMAT_CUST = \"" + out + "\"");

  const std::string compound = "2;a,b,t;";
  formatter.addInputMessage("CP_ORDER", compound.data(), static_cast<int>(compound.size()));
  formatter.addOutputFormat("CP_ITEMS");
  check(formatter.reformat() == 1, "compound message reformatted");
  ParsedMessage* message = nullptr;
  const char* name = nullptr;
  int kind = 0;
  int components = 0;
  const bool viewed = formatter.getParsedMsg(0, message) == 1 && formatter.getParsedMsgInfo(message, name, kind) == 1 &&
                      formatter.getParsedMsgCompCount(message, components) == 1;
  check(viewed && kind == 2 && components == 4, "compound CP_ORDER has " + std::to_string(components) + " components");
  out = firstOutput(formatter, "CP_ITEMS");
  check(out == "2:t", "CP_ITEMS = \"" + out + "\"");
}

void evaluateRules(DbmsSession* session) {
  ZQRule rule(session, 0, "client");
  const std::string message = "acme|0042|X1";
  check(rule.eval("CUST_ROUTING", "FLAT_CUST", message.data(), static_cast<long>(message.size()), 0) == 1,
        "rules of CUST_ROUTING evaluated");
  std::set<std::string> hit, missed;
  long id = 0;
  const char* name = nullptr;
  while (rule.getHitRule(id, name)) hit.insert(name);
  while (rule.getNoHitRule(id, name)) missed.insert(name);
  check(hit == std::set<std::string>{"ACME_CODED", "BIG_ORDER", "ZENITH_OR_SMALL"}, "hit rules");
  check(missed == std::set<std::string>{"HUGE_ORDER"}, "no-hit rule HUGE_ORDER");
}

void putAndGet(ZQDbms& dbms) {
  ZQQueue queue(dbms, "CLIENT_Q", 0);
  check(queue.ok() == 1, "queue CLIENT_Q opened");
  const std::string message = "0042-ACME";
  check(queue.setOpt("OPT_MSG_TYPE", "REFORMAT_CUST") == 1, "option set");
  check(queue.put(const_cast<char*>(message.data()), static_cast<int>(message.size())) == 1, "message put");
  check(dbms.commitXact() == 1, "put committed");
  queue.clrAll();
  const char* data = nullptr;
  long length = 0;
  const char* option = nullptr;
  check(queue.get(data, length) == 1 && std::string(data, static_cast<size_t>(length)) == message, "message got");
  const bool carried = queue.getOpt("OPT_MSG_TYPE", option) == 1;
  check(carried && text(option) == "REFORMAT_CUST", "option OPT_MSG_TYPE = " + text(option));
  check(dbms.commitXact() == 1, "get committed");
}

// A refused log-on: the handle keeps the general record; the session it
// made stays, like every session a connect opens, until the process ends.
void failedConnect(const char* server, const char* user) {
  static ZQDbms* dbms = new ZQDbms;
  check(dbms->connect(server, user, "not-the-password", "formats") == 0, "connect with a wrong password fails");
  const char* reason = nullptr;
  const bool told = dbms->getErrorNo() == -1 && dbms->getErrorMsg(reason) == 1;
  check(told && reason != nullptr, "the application reads why: " + text(reason));
}

// The session of a handle lives as long as the process: a handle logs off
// and on again with disconnect() and connect().
void reconnect(ZQDbms& dbms) {
  for (int i = 0; i < 10; ++i) dbms.disconnect(), dbms.connect();
#ifdef CLIENT_COUNTS_HEAP
  size_t before = __sanitizer_get_current_allocated_bytes();
#endif
  int connected = 0;
  for (int i = 0; i < 1000; ++i) {
    dbms.disconnect();
    connected += dbms.connect();
  }
  check(connected == 1000, "1000 disconnects and connects");
#ifdef CLIENT_COUNTS_HEAP
  size_t after = __sanitizer_get_current_allocated_bytes();
  check(after <= before + 16 * 1024, "heap before " + std::to_string(before) + ", after " + std::to_string(after));
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const char* password = std::getenv("KESTRIX_PASSWORD");
  if (argc != 3 || password == nullptr) {
    std::fprintf(stderr, "usage: KESTRIX_PASSWORD=... deliverable_client SERVER USER\n");
    return 2;
  }
  // One handle for the whole run: the session it opens is released with the
  // process.
  static ZQDbms* dbms = new ZQDbms(argv[1], argv[2], password, "formats");
  check(dbms->connected() == 1, "connected to " + std::string(argv[1]));
  if (dbms->connected() == 1) {
    parseAndReformat(*dbms);
    evaluateRules(*dbms);
    putAndGet(*dbms);
    reconnect(*dbms);
  }
  failedConnect(argv[1], argv[2]);
  return failures == 0 ? 0 : 1;
}
