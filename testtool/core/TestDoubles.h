// Test doubles for the tool's seams: scripted library controls, the
// settings in memory and a prompt that answers from a script and records
// what it was shown.
#ifndef ZQ_TESTTOOL_CORE_TESTDOUBLES_H_
#define ZQ_TESTTOOL_CORE_TESTDOUBLES_H_

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testtool/core/Prompt.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/SettingsStore.h"
#include "testtool/core/ZQMgrs.h"
#include "testtool/core/ZQObjs.h"

// Replaces the settings, login dialog, prompt and both library controls with in-memory versions. A
// test fills public fields with answers, runs the code under test, then reads the recorded calls
// and texts from other public fields. FakeObjs also keeps working state: gets and puts stay
// pending until a commit or rollback settles them for every queue, whichever session is named, and
// parsed messages are reached through handles. In FakeMgrs a successful getRule must come before
// the counts and texts of a rule are read.
class MemorySettings : public SettingsStore {
 public:
  bool openKey(const std::string& key) override {
    // Recorded before the result is decided, so a test also sees the keys whose opening failed.
    keys.insert(key);
    return !failKeys;
  }
  std::optional<std::string> value(const std::string& key, const std::string& name) override {
    // Looks up key and name as a pair and does not ask whether openKey was called for the key.
    auto found = values.find({key, name});
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  bool setValue(const std::string& key, const std::string& name, const std::string& text) override {
    // A refused write leaves any earlier value in place.
    if (failWrites) return false;
    values[{key, name}] = text;
    return true;
  }

  std::set<std::string> keys;
  std::map<std::pair<std::string, std::string>, std::string> values;
  bool failKeys = false;
  bool failWrites = false;
};

// The login dialog as a user who types a server, user and password into it
// and presses OK.
class TypedLogin : public LoginDialogRunner {
 public:
  TypedLogin(std::string server, std::string user, std::string password)
      : server_(std::move(server)), user_(std::move(user)), password_(std::move(password)) {}
  // Fills three fields and leaves the rest of the record as the caller set it; the capabilities
  // have no effect on the answer.
  bool run(const LoginCapabilities&, FormLoginFDXStruct& record) override {
    record.server = server_;
    record.userId = user_;
    record.password = password_;
    return true;
  }

 private:
  std::string server_;
  std::string user_;
  std::string password_;
};

class ScriptedPrompt : public Prompt {
 public:
  void error(const std::string& text) override {
    // Stored before onError runs, so the callback already finds this text as the last entry of
    // errors.
    errors.push_back(text);
    if (onError) onError();
  }
  bool question(const std::string& title, const std::string& text) override {
    questions.push_back(title + ": " + text);
    return answerYes;
  }
  // Goes through question, so a warning is recorded among the questions as "Warning: ..." and
  // takes its answer from answerYes too.
  bool warning(const std::string& text) override { return question("Warning", text); }
  void information(const std::string& title, const std::string& text) override {
    informations.push_back(title + ": " + text);
  }
  std::string openFileName(const std::string& title, const std::string&, const std::string& preset) override {
    dialogs.push_back(title);
    presets.push_back(preset);
    return chosenFile;
  }
  std::string saveFileName(const std::string& title) override {
    dialogs.push_back(title);
    return chosenFile;
  }

  std::vector<std::string> errors;
  std::vector<std::string> questions;
  std::vector<std::string> informations;
  std::vector<std::string> dialogs;
  // Save dialogs add to dialogs but not here, so the indexes of the two lists can differ: a save
  // followed by an open leaves two titles and one preset.
  std::vector<std::string> presets;  // of the file-open dialogs
  bool answerYes = false;
  std::string chosenFile;  // empty: the file dialogs are cancelled
  // Runs while an error is shown, to see what the window shows beside it.
  std::function<void()> onError;
};

// A parsed message as the fake formatter reports it.
struct FakeParsed {
  std::string name;
  int kind = 1;  // 1 flat, 2 compound
  struct Field {
    std::string name;
    std::string value;
    std::string typeName;
  };
  std::vector<Field> fields;
  std::vector<FakeParsed> components;

  // Leaves kind at its default of 1, which makes formatterGetParsedMsgCompCount count the fields.
  // A compound message has to be built by hand, with kind 2 and its components filled.
  static FakeParsed Flat(const std::string& name, std::vector<Field> fields) {
    FakeParsed message;
    message.name = name;
    message.fields = std::move(fields);
    return message;
  }
};

// An object-library control over scripted answers. Handles are small
// numbers; queues are named lists of messages with their options, worked in
// units of work like the real ones.
class FakeObjs : public ZQObjs {
 public:
  struct QueuedMessage {
    std::string data;
    std::map<std::string, std::string> options;
  };
  // A message sits in one of three lists: messages can be got, taken waits to be dropped or
  // returned, and put waits to become visible. Tests normally script messages, and code under test
  // moves entries between the lists.
  struct Queue {
    std::deque<QueuedMessage> messages;
    std::vector<QueuedMessage> taken;  // got in the open unit of work
    std::vector<QueuedMessage> put;    // put in the open unit of work
    bool failPuts = false;
    bool failOptions = false;
    int getsBeforeFailure = -1;  // gets that succeed before every get fails; -1: no failure
  };
  struct DbmsCall {
    std::string server, userId, password, database;
  };

  // Sessions.
  int dbmsCreate(int32_t& session) override { return make(session); }
  int dbmsConnect(int32_t, const std::string& server, const std::string& userId, const std::string& password,
                  const std::string& database) override {
    // Refused attempts are recorded as well, so the size of connects is the number of tries.
    connects.push_back({server, userId, password, database});
    // The front result is read before it is popped. With connectResults {false, true} the first
    // connect is refused, the second succeeds, and later ones succeed because the list is empty.
    bool ok = connectResults.empty() || connectResults.front();
    if (!connectResults.empty()) connectResults.pop_front();
    return ok;
  }
  int dbmsGetErrorMsg(int32_t, std::string& text) override {
    text = dbmsErrorText;
    return 1;
  }
  int dbmsConnectSession(int32_t, const std::string& sessionName, int16_t kind) override {
    sessionConnects.push_back(sessionName + "/" + std::to_string(kind));
    return sessionConnectOk;
  }
  int dbmsBeginXact(int32_t) override {
    // Just logs the call: gets and puts are held as pending whether or not a begin came first.
    calls.push_back("begin");
    return 1;
  }
  int dbmsCommitXact(int32_t) override {
    calls.push_back("commit");
    // Taken messages are gone for good, and put messages join the back of their queue in the order
    // they were put. Until then queueGet cannot see them.
    for (auto& [name, queue] : queues) {
      queue.taken.clear();
      for (auto& message : queue.put) queue.messages.push_back(message);
      queue.put.clear();
    }
    return 1;
  }
  int dbmsRollbackXact(int32_t) override {
    calls.push_back("rollback");
    for (auto& [name, queue] : queues) {
      // Walks backwards because push_front reverses the order. With taken A, B and C still queued,
      // B goes in first and then A, which gives A, B, C again.
      for (auto it = queue.taken.rbegin(); it != queue.taken.rend(); ++it) queue.messages.push_front(*it);
      queue.taken.clear();
      // Uncommitted puts vanish. The getsBeforeFailure countdown and the options set on handles
      // are not rolled back.
      queue.put.clear();
    }
    return 1;
  }
  bool dbmsIsVandb(int16_t kind) override { return vandbKinds.count(kind) != 0; }
  bool queueIsValidSessionType(int16_t kind) override { return queueKinds.count(kind) != 0; }

  // The formatter.
  int formatterCreate(int32_t& formatter) override {
    calls.push_back("formatterCreate");
    return make(formatter);
  }
  int formatterConnect(int32_t, int32_t session) override {
    calls.push_back("formatterConnect " + std::to_string(session));
    return 1;
  }
  int formatterDisconnect(int32_t) override {
    calls.push_back("formatterDisconnect");
    return 1;
  }
  int formatterAddInputMessage(int32_t, const std::string& format, std::string_view message) override {
    inputs.emplace_back(format, std::string(message));
    // Output formats belong to one input message, so they have to be added again after each new
    // input.
    outputFormats.clear();
    return 1;
  }
  int formatterAddOutputFormat(int32_t, const std::string& format) override {
    outputFormats.push_back(format);
    return 1;
  }
  int formatterParse(int32_t) override { return parseResult; }
  int formatterReformat(int32_t) override { return parseResult; }
  int formatterGetErrorNo(int32_t) override { return errorNo; }
  int formatterGetErrorMsg(int32_t, std::string& text) override {
    text = errorText;
    return 1;
  }
  int formatterGetOutMsgGroup(int32_t, const std::string& format, int32_t& group) override {
    // Group 1 needs scripted messages for this format and at least one output format added since
    // the last input; which format was added is not compared. Otherwise the group is 0, and its
    // message count is 0 too.
    group = outputs.count(format) != 0 && !outputFormats.empty() ? 1 : 0;
    // Every format shares group handle 1, so the count and message getters rely on this name.
    // Finish reading one group before asking for the next.
    groupFormat = format;
    return 1;
  }
  int formatterGetOutMsgGroupMsgCount(int32_t, int32_t group, int32_t& count) override {
    count = group == 1 ? static_cast<int32_t>(outputs[groupFormat].size()) : 0;
    return 1;
  }
  int formatterGetOutMsgGroupMsg(int32_t, int32_t, int32_t index, std::string& message) override {
    const auto& list = outputs[groupFormat];
    // An index out of range returns 0 and leaves message untouched, whereas the parsed-message
    // getters throw through at().
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return 0;
    message = list[index];
    return 1;
  }
  int formatterGetParsedMsgCount(int32_t, int32_t& count) override {
    count = static_cast<int32_t>(parsed.size());
    return 1;
  }
  int formatterGetParsedMsg(int32_t, int32_t index, int32_t& message) override {
    // The handle refers to the element inside parsed, so the test must not resize or replace that
    // vector while handles to it are in use.
    message = handleOf(&parsed.at(index));
    return 1;
  }
  int formatterGetParsedMsgInfo(int32_t, int32_t message, std::string& name, int32_t& kind) override {
    name = parsedAt(message).name;
    kind = parsedAt(message).kind;
    return 1;
  }
  int formatterGetParsedMsgCompCount(int32_t, int32_t message, int32_t& count) override {
    const FakeParsed& m = parsedAt(message);
    // Kind picks the list: 1 counts fields, any other value counts components. A message with a
    // wrong kind would report the size of the other list.
    count = static_cast<int32_t>(m.kind == 1 ? m.fields.size() : m.components.size());
    return 1;
  }
  int formatterGetParsedMsgCompMsg(int32_t, int32_t message, int32_t index, int32_t& component) override {
    component = handleOf(&parsedAt(message).components.at(index));
    return 1;
  }
  int formatterGetParsedMsgFieldName(int32_t, int32_t message, int32_t index, std::string& name) override {
    name = parsedAt(message).fields.at(index).name;
    return 1;
  }
  int formatterGetParsedMsgFieldRawValue(int32_t, int32_t message, int32_t index, std::string& value, int32_t& dataType,
                                         std::string& typeName) override {
    const auto& field = parsedAt(message).fields.at(index);
    value = field.value;
    dataType = 1;
    typeName = field.typeName;
    return 1;
  }

  // Queues.
  int queueCreate(int32_t& queue) override { return make(queue); }
  int queueConnect(int32_t queue, int32_t, const std::string& name, int32_t section) override {
    calls.push_back("queueConnect " + name + " " + std::to_string(section));
    // The queue must already have an entry in queues, even an empty one, or the connect fails. The
    // attempt is logged either way.
    if (queues.count(name) == 0) return 0;
    connected[queue] = name;
    return 1;
  }
  int queueDisconnect(int32_t queue) override {
    calls.push_back("queueDisconnect");
    // From here queueOf finds nothing for this handle, so gets and puts on it return 0.
    connected.erase(queue);
    return 1;
  }
  int queueGet(int32_t queue, std::string& message) override {
    Queue* q = queueOf(queue);
    // An unconnected handle, an empty queue and a used-up countdown all give the same 0, so the
    // caller has to tell them apart by queueErrorNo, which the test sets.
    if (q == nullptr || q->messages.empty() || q->getsBeforeFailure == 0) return 0;
    // Counts down to 0 and stays there. Starting from 2, two gets succeed and the third fails even
    // if messages remain; a negative start is never counted down.
    if (q->getsBeforeFailure > 0) --q->getsBeforeFailure;
    // Kept for queueGetOpt, which reads the options of the message got last.
    current = q->messages.front();
    q->messages.pop_front();
    q->taken.push_back(current);
    message = current.data;
    return 1;
  }
  int queuePut(int32_t queue, std::string_view message) override {
    Queue* q = queueOf(queue);
    if (q == nullptr || q->failPuts) return 0;
    // Copies the options as they are now, so later queueSetOpt calls do not alter this message.
    // They also stay on the handle and go with its next put.
    q->put.push_back({std::string(message), queueOptions[queue]});
    return 1;
  }
  int queueGetOpt(int32_t, const std::string& name, std::string& value) override {
    // Ignores the queue handle: after gets on two queues, the options are those of the later
    // message. A missing option empties value and returns 0.
    auto found = current.options.find(name);
    value = found == current.options.end() ? "" : found->second;
    return found != current.options.end();
  }
  int queueSetOpt(int32_t queue, const std::string& name, const std::string& value) override {
    calls.push_back("queueSetOpt " + name + "=" + value);
    Queue* q = queueOf(queue);
    if (q != nullptr && q->failOptions) return 0;
    // Stored by handle, not by queue name, so two handles on the same queue carry separate
    // options.
    queueOptions[queue][name] = value;
    return 1;
  }
  int queueGetErrorNo(int32_t) override { return queueErrorNo; }
  int queueGetErrorMsg(int32_t, std::string& text) override {
    text = queueErrorText;
    return 1;
  }

  // The rule engine: an evaluation hands out the scripted hit and missed
  // rule names, one per call.
  int ruleCreate(int32_t& rule) override {
    calls.push_back("ruleCreate");
    return make(rule);
  }
  int ruleConnect(int32_t rule, int32_t session, int32_t number, const std::string& text) override {
    calls.push_back("ruleConnect " + std::to_string(rule) + " " + std::to_string(session) + " " +
                    std::to_string(number) + " '" + text + "'");
    return 1;
  }
  int ruleDisconnect(int32_t rule) override {
    calls.push_back("ruleDisconnect " + std::to_string(rule));
    return 1;
  }
  int ruleRelease(int32_t rule) override {
    calls.push_back("ruleRelease " + std::to_string(rule));
    return 1;
  }
  int ruleEval(int32_t, const std::string& appGroup, const std::string& msgType, std::string_view message,
               int32_t logSwitch) override {
    evaluations.push_back(appGroup + "/" + msgType + "/" + std::string(message) + "/" + std::to_string(logSwitch));
    // Each evaluation restarts both lists from their first name, even when evalResult reports
    // failure.
    nextHit_ = nextMissed_ = 0;
    return evalResult;
  }
  int ruleGetErrorNo(int32_t) override { return errorNo; }
  int ruleGetErrorMsg(int32_t, std::string& text) override {
    text = errorText;
    return 1;
  }
  int ruleGetHitRule(int32_t, int32_t& ruleId, std::string& ruleName) override {
    return nextRule(hitRules, nextHit_, ruleId, ruleName);
  }
  int ruleGetNoHitRule(int32_t, int32_t& ruleId, std::string& ruleName) override {
    return nextRule(missedRules, nextMissed_, ruleId, ruleName);
  }

  // Scripted answers.
  std::set<int> queueKinds = {1};
  std::set<int> vandbKinds = {1};
  std::deque<bool> connectResults;  // next dbmsConnect results; success when empty
  bool sessionConnectOk = true;
  std::string dbmsErrorText;  // why a refused connect was refused
  int parseResult = 1;
  // Shared by the formatter and the rule engine, as is errorText; queues and sessions have their
  // own fields.
  int errorNo = 0;
  std::string errorText;
  std::vector<FakeParsed> parsed;
  std::map<std::string, std::vector<std::string>> outputs;  // output format -> group messages
  std::map<std::string, Queue> queues;
  int queueErrorNo = -29;
  std::string queueErrorText = "queue error";
  int evalResult = 1;
  std::vector<std::string> hitRules;
  std::vector<std::string> missedRules;

  // What was called.
  std::vector<DbmsCall> connects;
  std::vector<std::string> sessionConnects;
  // Holds calls of several kinds in one list, so a test can check their order, such as a queue
  // option set between begin and commit. Gets and puts are not logged here.
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> inputs;
  std::vector<std::string> outputFormats;
  std::vector<std::string> evaluations;

 private:
  static int nextRule(const std::vector<std::string>& names, size_t& next, int32_t& ruleId, std::string& ruleName) {
    // Cleared first so that the end of the list gives id 0 and an empty name along with the result
    // 0.
    ruleId = 0;
    ruleName.clear();
    if (next >= names.size()) return 0;
    // Ids are positions counted from 1. For names "A" and "B" the calls give 1 "A", 2 "B", then 0.
    // Hit and missed rules are numbered separately, so the same id can occur in both.
    ruleId = static_cast<int32_t>(++next);
    ruleName = names[next - 1];
    return 1;
  }
  int make(int32_t& handle) {
    // One counter serves sessions, formatters, queues and rules, so no two of them share a number;
    // the first handle is 1.
    handle = ++lastHandle_;
    return 1;
  }
  int32_t handleOf(const FakeParsed* message) {
    // Every request adds an entry, so asking twice for the same message gives two handles that
    // both work. Parsed handles are numbered apart from those of make and can equal them.
    parsedHandles_.push_back(message);
    return static_cast<int32_t>(parsedHandles_.size());
  }
  // Handles start at 1 and the vector at 0. Handle 0 turns into a huge index, so at() throws
  // instead of reading a wrong message.
  const FakeParsed& parsedAt(int32_t handle) const { return *parsedHandles_.at(handle - 1); }
  Queue* queueOf(int32_t handle) {
    auto found = connected.find(handle);
    // Points into the map itself, so changes made through the pointer reach the scripted queue
    // that the test inspects.
    return found == connected.end() ? nullptr : &queues[found->second];
  }

  int32_t lastHandle_ = 0;
  std::vector<const FakeParsed*> parsedHandles_;
  std::map<int32_t, std::string> connected;
  std::map<int32_t, std::map<std::string, std::string>> queueOptions;
  std::string groupFormat;
  QueuedMessage current;
  size_t nextHit_ = 0;
  size_t nextMissed_ = 0;
};

// A rule-manager control over scripted rules, keyed by rule name.
class FakeMgrs : public ZQMgrs {
 public:
  struct Action {
    std::string text;
    std::vector<std::string> options;
  };
  struct Subscription {
    std::string text;
    std::vector<Action> actions;
  };
  struct Rule {
    std::string expression;
    std::vector<Subscription> subscriptions;
  };

  void create(int32_t& manager) override {
    calls.push_back("create");
    // Fixed, so expected log lines can be written out in full, such as "release 41".
    manager = 41;
  }
  int connect(int32_t manager, int32_t session) override {
    calls.push_back("connect " + std::to_string(manager) + " " + std::to_string(session));
    return 1;
  }
  void disconnect(int32_t manager) override { calls.push_back("disconnect " + std::to_string(manager)); }
  void release(int32_t manager) override { calls.push_back("release " + std::to_string(manager)); }
  int getError(int32_t, int32_t& code, std::string& text) override {
    code = -2510;
    text = "Rule not found";
    return 1;
  }
  int getRule(int32_t, const std::string& appGroup, const std::string& msgType, const std::string& ruleName,
              int32_t reload) override {
    // Application group, message type and reload flag are just logged; the rule is found by its
    // name alone.
    calls.push_back("getRule " + appGroup + "/" + msgType + "/" + ruleName + " " + std::to_string(reload));
    auto found = rules.find(ruleName);
    // Selects the rule that the count and text getters read. A miss clears the selection, and
    // those getters dereference it unchecked, so they may be called only after a getRule that
    // returned non-zero.
    current_ = found == rules.end() ? nullptr : &found->second;
    return current_ != nullptr;
  }
  int readExpression(int32_t, const std::string&, const std::string&, const std::string& ruleName,
                     std::string& expression) override {
    // Looks the rule up by name rather than using the selection, and throws for an unknown name.
    expression = rules.at(ruleName).expression;
    return 1;
  }
  int getSubscriptionCount(int32_t) override { return static_cast<int>(current_->subscriptions.size()); }
  int getActionCount(int32_t, int32_t s) override {
    return static_cast<int>(current_->subscriptions[s].actions.size());
  }
  int getOptionCount(int32_t, int32_t s, int32_t a) override {
    return static_cast<int>(current_->subscriptions[s].actions[a].options.size());
  }
  int getSubscription(int32_t, int32_t s, std::string& text, const std::string& format) override {
    // The format is put in front of the text so that a test can see which one the caller passed:
    // format "F" and text "x" give "F:x". Indexes count from 0 and are not checked.
    text = format + ":" + current_->subscriptions[s].text;
    return 1;
  }
  int getAction(int32_t, int32_t s, int32_t a, std::string& text, const std::string& format) override {
    text = format + ":" + current_->subscriptions[s].actions[a].text;
    return 1;
  }
  int getOption(int32_t, int32_t s, int32_t a, int32_t o, std::string& text, const std::string& format) override {
    text = format + ":" + current_->subscriptions[s].actions[a].options[o];
    return 1;
  }

  std::map<std::string, Rule> rules;
  std::vector<std::string> calls;

 private:
  // Points at an entry of rules. Adding other rules keeps it valid, but erasing the selected one
  // does not.
  const Rule* current_ = nullptr;
};

#endif  // ZQ_TESTTOOL_CORE_TESTDOUBLES_H_
