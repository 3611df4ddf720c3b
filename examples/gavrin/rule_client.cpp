// A client of the installed rule-management library, built against the
// install prefix alone: on a server that the admin programs prepared it
// builds a rule with two arguments and a subscription whose action has two
// options, saves and commits it, reads it back with a fresh manager, lets
// the rules engine of the object library evaluate a message against it, and
// deletes it again; through the format-definition store of the same library
// it reads a stored format and stores, reads back and deletes a literal.
//
//   rule_client SERVER USER     (the password in KESTRIX_PASSWORD)
#include <kestrix/ZQDbms.h>
#include <kestrix/ZQFMgrDbAbs.h>
#include <kestrix/ZQMgrRule.h>
#include <kestrix/ZQRule.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr const char* kApp = "CUST_ROUTING";
constexpr const char* kMsg = "FLAT_CUST";
constexpr const char* kRule = "CLIENT_RULE";
// Operator ids of the rules engine.
constexpr int kIntGreater = 3;
constexpr int kStringEqual = 8;

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// Checks a manager call; a failure shows the manager's error.
void checkCall(ZQMgrRule& manager, bool ok, const std::string& what) {
  int code = 0;
  const char* text = nullptr;
  if (ok || !manager.getError(code, text) || text == nullptr) return check(ok, what);
  check(ok, what + " (" + std::to_string(code) + " " + text + ")");
}

// A text handed out by the manager, released as the library asks.
std::string taken(char* text) {
  std::string copy = text != nullptr ? text : "(null)";
  ZQMgrRuleFree(text);
  return copy;
}

void buildAndSave(ZQDbms& dbms) {
  ZQMgrRule manager(dbms);
  const bool built = manager.addRule(kApp, kMsg, kRule, 1) == 1 &&
                     manager.addArgument(kApp, kMsg, kRule, "QTY", kIntGreater, "10", 1) == 1 &&
                     manager.addArgument(kApp, kMsg, kRule, "CUST", kStringEqual, "acme", 1) == 1 &&
                     manager.addSubscription(kApp, kMsg, kRule, "ROUTE", "ops", "client route", 1) == 1 &&
                     manager.addAction(kApp, kMsg, kRule, "ROUTE", "putqueue") == 1 &&
                     manager.addOption(kApp, kMsg, kRule, "ROUTE", "putqueue", "QLV_FORMAT", "MQSTR") == 1 &&
                     manager.addOption(kApp, kMsg, kRule, "ROUTE", "putqueue", "QLV_PERSIST", "PERSIST") == 1;
  checkCall(manager, built, "rule built in the cache");
  checkCall(manager, manager.saveRule(kApp, kMsg, kRule) == 1, "rule saved");
  check(dbms.commitXact() == 1, "save committed");
}

void readBackEvaluateAndDelete(ZQDbms& dbms) {
  ZQMgrRule reader(dbms);
  checkCall(reader, reader.getRule(kApp, kMsg, kRule, 0) == 1, "rule read back");
  char* text = nullptr;
  const bool read = reader.getOptions(0, 0, text, "_STD") == 1;
  const std::string options = taken(text);
  check(read && options == "1 QLV_FORMAT : MQSTR2 QLV_PERSIST : PERSIST", "options: " + options);
  char* expression = nullptr;
  const bool readExpression = reader.readExpression(kApp, kMsg, kRule, expression) == 1;
  const std::string got = taken(expression);
  check(readExpression && got == "\"QTY\" INT> 10 & \"CUST\" STRING= \"acme\"", "expression: " + got);

  std::set<std::string> hit;
  {
    ZQRule engine(dbms, 0, "rule_client");
    const std::string message = "acme|0042|X1";
    check(engine.eval(kApp, kMsg, message.data(), static_cast<long>(message.size()), 0) == 1, "rules evaluated");
    long id = 0;
    const char* name = nullptr;
    while (engine.getHitRule(id, name)) hit.insert(name);
  }
  check(hit.count(kRule) == 1, std::string(kRule) + " hit");

  checkCall(reader, reader.deleteRule(kApp, kMsg, kRule) == 1, "rule deleted");
  check(dbms.commitXact() == 1, "delete committed");
  ZQMgrRule after(dbms);
  check(after.getRule(kApp, kMsg, kRule, 1) == 0, "rule gone");
}

// The format-definition store: a management client reads definitions and
// changes them inside its own transaction.
void useFormatStore(ZQDbms& dbms) {
  ZQFMgrDbAbs* store = createFMgrDb(dbms);
  check(store != nullptr, "format-definition store made");
  if (store == nullptr) return;
  FormatInfo format = {};
  FlatFormatInfo flat = {};
  check(store->readFormat(kMsg, &format, &flat) == 1 && format.inputInd == 1, "input format read");
  LiteralInfo literal = {};
  literal.marker = kFMgrRecordMarker;
  std::strcpy(literal.name, "CLIENT_LIT");
  std::memcpy(literal.value, "abc", 3);
  literal.length = 3;
  check(store->createLiteral(&literal) == 1, "literal stored");
  LiteralInfo back = {};
  check(store->readLiteral("CLIENT_LIT", &back) == 1 && back.length == 3 && std::memcmp(back.value, "abc", 3) == 0,
        "literal read back");
  check(store->deleteLiteral("CLIENT_LIT") == 1, "literal deleted");
  check(store->readLiteral("CLIENT_LIT", &back) == 0, "literal gone");
  check(dbms.commitXact() == 1, "store changes committed");
  deleteFMgrDb(store);
}

}  // namespace

int main(int argc, char** argv) {
  const char* password = std::getenv("KESTRIX_PASSWORD");
  if (argc != 3 || password == nullptr) {
    std::fprintf(stderr, "usage: KESTRIX_PASSWORD=... rule_client SERVER USER\n");
    return 2;
  }
  // Why a log-on is refused is written to the library's log, which no
  // exported call reads: ZQ_CONSOLE_MSG=ON echoes it to standard error.
  setenv("ZQ_CONSOLE_MSG", "ON", 0);
  // One handle for the whole run: the session it opens is released with the
  // process.
  static ZQDbms* dbms = new ZQDbms(argv[1], argv[2], password, "formats");
  check(dbms->connected() == 1, "connected to " + std::string(argv[1]));
  if (dbms->connected() == 1) {
    buildAndSave(*dbms);
    readBackEvaluateAndDelete(*dbms);
    useFormatStore(*dbms);
  }
  return failures == 0 ? 0 : 1;
}
