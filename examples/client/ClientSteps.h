// The steps that every client of an installed build of the object library
// runs on the fixtures of the deliverable test, each printing "ok" or "FAIL"
// per check. A client includes this in its one source file and returns
// failures == 0.
#ifndef ZQ_EXAMPLES_CLIENT_CLIENTSTEPS_H_
#define ZQ_EXAMPLES_CLIENT_CLIENTSTEPS_H_

#include <kestrix/ZQDbms.h>
#include <kestrix/ZQFormatter.h>
#include <kestrix/ZQQueue.h>
#include <kestrix/ZQRule.h>

#include <cstdio>
#include <set>
#include <string>

namespace client_steps {

inline int failures = 0;

inline void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

inline std::string text(const char* value) { return value != nullptr ? value : "(null)"; }

// The first message of the output group of a format after a reformat.
inline std::string firstOutput(ZQFormatter& formatter, const char* format) {
  OutMsgGroup* group = nullptr;
  const char* data = nullptr;
  long length = 0;
  if (!formatter.getOutMsgGroup(format, group) || !formatter.getOutMsgGroupMsg(group, 0, data, length)) return "";
  return std::string(data, static_cast<size_t>(length));
}

inline void parseAndReformat(DbmsSession* session) {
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

// HH:MM:SS with two digits each.
inline bool isTimeOfDay(const std::string& value) {
  if (value.size() != 8) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    const bool ok = i == 2 || i == 5 ? value[i] == ':' : value[i] >= '0' && value[i] <= '9';
    if (!ok) return false;
  }
  return true;
}

// A reformat into CI_STAMPED, whose second field is the value of the user
// exit "UE_Timestamp" from the user-exit library the object library loaded:
// the time of day from the shipped library, or `exitValue` when another
// build of the library stands in its place.
inline void reformatThroughUserExit(DbmsSession* session, const char* exitValue) {
  ZQFormatter formatter(session);
  const std::string flat = "acme|0042|X1";
  formatter.addInputMessage("FLAT_CUST", flat.data(), static_cast<int>(flat.size()));
  formatter.addOutputFormat("CI_STAMPED");
  check(formatter.reformat() == 1, "flat message reformatted through a user exit");
  const std::string out = firstOutput(formatter, "CI_STAMPED");
  const std::string exitText = out.starts_with("0042") ? out.substr(4) : "";
  check(exitValue != nullptr ? exitText == exitValue : isTimeOfDay(exitText), "CI_STAMPED = \"" + out + "\"");
}

inline void evaluateRules(DbmsSession* session) {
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

// A message with an option put on the queue of the name and got back with
// it, each in a unit of work of its own; the queue is empty afterwards.
inline void putAndGet(ZQDbms& dbms, const char* queueName) {
  ZQQueue queue(dbms, queueName, 0);
  check(queue.ok() == 1, std::string("queue ") + queueName + " opened");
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
  check(queue.get(data, length) != 1, "the queue is empty after the get");
}

// A refused log-on: the handle keeps the general record; the session it
// made stays, like every session a connect opens, until the process ends.
inline void failedConnect(const char* server, const char* user) {
  static ZQDbms* dbms = new ZQDbms;
  check(dbms->connect(server, user, "not-the-password", "formats") == 0, "connect with a wrong password fails");
  const char* reason = nullptr;
  const bool told = dbms->getErrorNo() == -1 && dbms->getErrorMsg(reason) == 1;
  check(told && reason != nullptr, "the application reads why: " + text(reason));
}

}  // namespace client_steps

#endif  // ZQ_EXAMPLES_CLIENT_CLIENTSTEPS_H_
