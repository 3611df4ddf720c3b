/*
 * Gives access to sessions, formatters, queues and rule engines through 32-bit handles, so that
 * callers hold no library pointers. A create call puts an object in the shared handle table, a
 * connect call joins it to a session from that table, and later calls find it again through on(),
 * which returns 0 when the handle names no object of the wanted kind. Texts and messages are
 * copied into the caller's strings. Parsed messages and output groups have a second set of
 * numbers, kept per formatter and valid only until its next connect, disconnect or input message.
 */
#include "testtool/control/VelqorObjs.h"

#include <algorithm>
#include <memory>

#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsSessionImpl.h"
#include "testtool/control/LibraryObjects.h"
#include "testtool/core/ControlEntry.h"

// The handle leaves the session to its application; it is deleted through
// its virtual destructor, inside the library that made it. The library does
// not show the session's type information, so the sanitizer's type check
// cannot look at it here.
__attribute__((no_sanitize("vptr"))) SessionObject::~SessionObject() { delete static_cast<DbmsSession*>(dbms); }

// The cast asks the ZQDbms handle for the session it stands for; the destructor above deletes that
// same pointer.
DbmsSession* SessionObject::dbmsSession() { return static_cast<DbmsSession*>(dbms); }

// A result's handle is its place in the list plus one, which keeps 0 free for no result. A pointer
// seen before gets its old number again: with A and B in the list, B gives 2, while a new C is
// added at index 2 and gives 3, which result() turns back into index 2.
int32_t FormatterObject::resultHandle(void* result) {
  if (result == nullptr) return 0;
  auto found = std::find(results.begin(), results.end(), result);
  // Adding may move the list's storage, so the iterator is taken from insert and the old one is
  // not used again.
  if (found == results.end()) found = results.insert(results.end(), result);
  return static_cast<int32_t>(found - results.begin()) + 1;
}

namespace {

// Runs `call` on the object behind the handle; an unknown handle, or one of
// another kind, fails as the library would fail a call on no object.
template <class T, class Call>
int on(const HandleTable& handles, int32_t handle, Call call) {
  T* object = handles.find<T>(handle);
  return object == nullptr ? 0 : call(*object);
}

// The table takes ownership and the caller gets only the number. Connecting is a separate call, so
// the 1 says nothing about a session.
template <class T>
int create(HandleTable& handles, int32_t& handle) {
  handle = handles.add(std::make_unique<T>());
  return 1;
}

// Null stands for a handle that names no session. Callers differ in what they do with it:
// formatterConnect stops there, while queueConnect and ruleConnect pass it on to the library.
DbmsSession* sessionOf(const HandleTable& handles, int32_t handle) {
  SessionObject* session = handles.find<SessionObject>(handle);
  return session == nullptr ? nullptr : session->dbmsSession();
}

// A std::string must not be built from a null pointer, so a text the library did not set becomes
// an empty one.
std::string textOf(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// The database's own reasons behind a session's last failure, one a line.
// The handle's record holds only the general error; the session layer
// keeps what the database said in its list of errors (or, when no session
// could be made of the connect data, in an error of its own).
std::string sessionReasons(const DbmsSession* session) {
  if (session == nullptr) return {};
  std::string reasons;
  const DbmsSessionImpl* impl = session->impl();
  // The count and the entries must come from the same source, so the choice made here is repeated
  // for errorAt in the loop.
  int count = impl != nullptr ? impl->errorCount() : session->errorCount();
  for (int i = 0; i < count; ++i) {
    const ZQDBError* error = impl != nullptr ? impl->errorAt(i) : session->errorAt(i);
    // Entries without a text are skipped before the separator is added, so no blank lines arise:
    // "A", no text, "B" gives "A" and "B" on two lines.
    if (error == nullptr || error->dbErrorText().data() == nullptr) continue;
    if (!reasons.empty()) reasons += "\n";
    reasons += error->dbErrorText().data();
  }
  return reasons;
}

// The error text of an exported object, read after its getter ran.
template <class Object>
int errorText(Object& object, std::string& out) {
  // Stays null if the getter sets nothing, and textOf then gives an empty text. The getter's own
  // result is returned unchanged.
  const char* message = nullptr;
  int result = object.getErrorMsg(message);
  out = textOf(message);
  return result;
}

// A count the formatter hands out through `get`; 0 when it fails.
template <class Get>
int countOf(const HandleTable& handles, int32_t formatter, int32_t& count, Get get) {
  // Set before the lookup, so that an unknown formatter leaves 0 and not the caller's old value.
  count = 0;
  return on<FormatterObject>(handles, formatter, [&](FormatterObject& f) {
    int n = 0;
    int result = get(f, n);
    count = n;
    return result;
  });
}

}  // namespace

int VelqorObjs::dbmsCreate(int32_t& session) { return create<SessionObject>(handles_, session); }

int VelqorObjs::dbmsConnect(int32_t session, const std::string& server, const std::string& userId,
                            const std::string& password, const std::string& database) {
  return on<SessionObject>(handles_, session, [&](SessionObject& s) {
    return s.dbms.connect(server.c_str(), userId.c_str(), password.c_str(), database.c_str());
  });
}

int VelqorObjs::dbmsConnectSession(int32_t session, const std::string& sessionName, int16_t kind) {
  // The library makes a session by name even when it cannot log on (a
  // queue manager that is stopped or missing), and it would fail only at
  // the first queue: the log-on asks for a session that is connected, so
  // that it is refused with the session's reason.
  return on<SessionObject>(handles_, session, [&](SessionObject& s) {
    // The test for a connection is made only once connect has succeeded, and both must hold for a
    // 1. The kind is widened to int to fit the library's call by session name.
    return s.dbms.connect(sessionName.c_str(), int{kind}) != 0 && s.dbms.connected() != 0 ? 1 : 0;
  });
}

// The transaction belongs to the session, so work done through the objects connected to the same
// session handle shares it. This call and the two that end it return the library's result as it
// is.
int VelqorObjs::dbmsBeginXact(int32_t session) {
  return on<SessionObject>(handles_, session, [](SessionObject& s) { return s.dbms.beginXact(); });
}

int VelqorObjs::dbmsCommitXact(int32_t session) {
  return on<SessionObject>(handles_, session, [](SessionObject& s) { return s.dbms.commitXact(); });
}

int VelqorObjs::dbmsRollbackXact(int32_t session) {
  return on<SessionObject>(handles_, session, [](SessionObject& s) { return s.dbms.rollbackXact(); });
}

// Asks about a session kind, not about a session, so no handle is needed and it can be called
// before anything is created.
bool VelqorObjs::dbmsIsVandb(int16_t kind) { return ZQDbms::isVandb(kind); }

int VelqorObjs::dbmsGetErrorMsg(int32_t session, std::string& text) {
  return on<SessionObject>(handles_, session, [&](SessionObject& s) {
    // The general error goes in first, because errorText replaces the whole text; the reasons are
    // then added below it. A general error with two reasons gives three lines, and without a
    // general error the reasons start the text with no empty line before them.
    int result = errorText(s.dbms, text);
    std::string reasons = sessionReasons(s.dbmsSession());
    if (!reasons.empty()) text += (text.empty() ? "" : "\n") + reasons;
    return result;
  });
}

int VelqorObjs::formatterCreate(int32_t& formatter) { return create<FormatterObject>(handles_, formatter); }

int VelqorObjs::formatterConnect(int32_t formatter, int32_t session) {
  DbmsSession* dbmsSession = sessionOf(handles_, session);
  // Checked before the formatter is touched, so a wrong session handle leaves an existing
  // connection and its results as they were.
  if (dbmsSession == nullptr) return 0;
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) {
    // Old result handles must not lead to pointers from before the connect. Numbering starts again
    // at 1 after this, so a handle kept from earlier could name a new result; callers have to drop
    // theirs too.
    f.results.clear();
    return f.formatter.connect(dbmsSession, nullptr);
  });
}

int VelqorObjs::formatterDisconnect(int32_t formatter) {
  return on<FormatterObject>(handles_, formatter, [](FormatterObject& f) {
    // The list goes first, so that no handle leads to a result of the ended connection. The
    // formatter itself stays in the table and can be connected again.
    f.results.clear();
    f.formatter.disconnect();
    return 1;
  });
}

int VelqorObjs::formatterAddInputMessage(int32_t formatter, const std::string& inputFormat, std::string_view message) {
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) {
    // A new input makes the earlier results out of date, so their handles are dropped here.
    // Parsing and reformatting do not clear the list, so handles stay valid between them.
    f.results.clear();
    // The message goes with its length, so it needs no end mark and may hold zero bytes. The 1
    // returned below says only that the formatter was found; a bad message shows up later, in
    // parse or reformat.
    f.formatter.addInputMessage(inputFormat.c_str(), message.data(), static_cast<int>(message.size()));
    return 1;
  });
}

int VelqorObjs::formatterAddOutputFormat(int32_t formatter, const std::string& outputFormat) {
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) {
    f.formatter.addOutputFormat(outputFormat.c_str());
    return 1;
  });
}

// Takes no message of its own: the input has to be given to the same formatter with
// formatterAddInputMessage first.
int VelqorObjs::formatterParse(int32_t formatter) {
  return on<FormatterObject>(handles_, formatter, [](FormatterObject& f) { return f.formatter.parse(); });
}

// Needs both an input message and an output format added beforehand. The output is then fetched by
// group, through formatterGetOutMsgGroup.
int VelqorObjs::formatterReformat(int32_t formatter) {
  return on<FormatterObject>(handles_, formatter, [](FormatterObject& f) { return f.formatter.reformat(); });
}

// An unknown handle gives 0 here as well, so 0 alone does not tell that the formatter exists.
int VelqorObjs::formatterGetErrorNo(int32_t formatter) {
  return on<FormatterObject>(handles_, formatter,
                             [](FormatterObject& f) { return static_cast<int>(f.formatter.getErrorNo()); });
}

int VelqorObjs::formatterGetErrorMsg(int32_t formatter, std::string& text) {
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) { return errorText(f.formatter, text); });
}

int VelqorObjs::formatterGetOutMsgGroup(int32_t formatter, const std::string& outputFormat, int32_t& group) {
  group = 0;
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) {
    OutMsgGroup* found = nullptr;
    int result = f.formatter.getOutMsgGroup(outputFormat.c_str(), found);
    // A group that was not found is still null here and becomes handle 0, which result() later
    // turns back into null.
    group = f.resultHandle(found);
    return result;
  });
}

int VelqorObjs::formatterGetOutMsgGroupMsgCount(int32_t formatter, int32_t group, int32_t& count) {
  return countOf(handles_, formatter, count, [&](FormatterObject& f, int& n) {
    // Groups and parsed messages share one list, and result() casts to the type it is asked for
    // without a check. The number must therefore come from formatterGetOutMsgGroup, not from a
    // parsed message getter.
    return f.formatter.getOutMsgGroupMsgCount(f.result<OutMsgGroup>(group), n);
  });
}

int VelqorObjs::formatterGetOutMsgGroupMsg(int32_t formatter, int32_t group, int32_t index, std::string& message) {
  message.clear();
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) {
    const char* data = nullptr;
    long length = 0;
    int result = f.formatter.getOutMsgGroupMsg(f.result<OutMsgGroup>(group), index, data, length);
    // The length is tested before the cast, as a negative one would become a huge size. Copying by
    // length keeps zero bytes inside the message.
    if (data != nullptr && length > 0) message.assign(data, static_cast<size_t>(length));
    return result;
  });
}

int VelqorObjs::formatterGetParsedMsgCount(int32_t formatter, int32_t& count) {
  return countOf(handles_, formatter, count,
                 [](FormatterObject& f, int& n) { return f.formatter.getParsedMsgCount(n); });
}

int VelqorObjs::formatterGetParsedMsg(int32_t formatter, int32_t index, int32_t& message) {
  message = 0;
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) {
    ParsedMessage* found = nullptr;
    int result = f.formatter.getParsedMsg(index, found);
    // Asking for the same parsed message twice gives the same handle as long as the formatter
    // returns the same pointer, so repeated calls do not make the list grow.
    message = f.resultHandle(found);
    return result;
  });
}

int VelqorObjs::formatterGetParsedMsgInfo(int32_t formatter, int32_t message, std::string& formatName, int32_t& kind) {
  kind = 0;
  formatName.clear();
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) {
    const char* name = nullptr;
    int foundKind = 0;
    // A message handle that is 0 or out of range reaches the library as null, and the library
    // decides the result.
    int result = f.formatter.getParsedMsgInfo(f.result<ParsedMessage>(message), name, foundKind);
    formatName = textOf(name);
    kind = foundKind;
    return result;
  });
}

int VelqorObjs::formatterGetParsedMsgCompCount(int32_t formatter, int32_t message, int32_t& count) {
  return countOf(handles_, formatter, count, [&](FormatterObject& f, int& n) {
    return f.formatter.getParsedMsgCompCount(f.result<ParsedMessage>(message), n);
  });
}

// A component is itself a parsed message and gets a handle from the same list. It can be passed
// back as the message of this and the other parsed message calls, which is how a caller walks down
// a nested message.
int VelqorObjs::formatterGetParsedMsgCompMsg(int32_t formatter, int32_t message, int32_t index, int32_t& component) {
  component = 0;
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) {
    ParsedMessage* found = nullptr;
    int result = f.formatter.getParsedMsgCompMsg(f.result<ParsedMessage>(message), index, found);
    component = f.resultHandle(found);
    return result;
  });
}

// The index is passed on unchecked, so its valid range is the library's to decide.
int VelqorObjs::formatterGetParsedMsgFieldName(int32_t formatter, int32_t message, int32_t index, std::string& name) {
  name.clear();
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) {
    const char* found = nullptr;
    int result = f.formatter.getParsedMsgFieldName(f.result<ParsedMessage>(message), index, found);
    name = textOf(found);
    return result;
  });
}

// The value is raw bytes copied by length, while the type name is a text that ends at its first
// zero byte. All three outputs are reset first, so an unknown formatter leaves nothing from an
// earlier field.
int VelqorObjs::formatterGetParsedMsgFieldRawValue(int32_t formatter, int32_t message, int32_t index,
                                                   std::string& value, int32_t& dataType, std::string& typeName) {
  value.clear();
  typeName.clear();
  dataType = 0;
  return on<FormatterObject>(handles_, formatter, [&](FormatterObject& f) {
    const char* data = nullptr;
    const char* type = nullptr;
    int length = 0;
    int typeId = 0;
    int result =
        f.formatter.getParsedMsgFieldRawValue(f.result<ParsedMessage>(message), index, data, length, typeId, type);
    if (data != nullptr && length > 0) value.assign(data, static_cast<size_t>(length));
    dataType = typeId;
    typeName = textOf(type);
    return result;
  });
}

int VelqorObjs::queueCreate(int32_t& queue) { return create<QueueObject>(handles_, queue); }

int VelqorObjs::queueConnect(int32_t queue, int32_t session, const std::string& queueName, int32_t section) {
  return on<QueueObject>(handles_, queue, [&](QueueObject& q) {
    // An unknown session is not caught here but reaches the queue as null, so that the queue
    // object itself answers for the failure.
    return q.queue.connect(sessionOf(handles_, session), queueName.c_str(), section);
  });
}

int VelqorObjs::queueDisconnect(int32_t queue) {
  // The queue must be disconnected while the table still holds it. Unlike a formatter or a rule
  // engine, it then loses its handle at once, so a second call returns 0 and a new connect needs a
  // new queueCreate.
  int result = on<QueueObject>(handles_, queue, [](QueueObject& q) {
    q.queue.disconnect();
    return 1;
  });
  handles_.remove<QueueObject>(queue);
  return result;
}

int VelqorObjs::queueGet(int32_t queue, std::string& message) {
  message.clear();
  return on<QueueObject>(handles_, queue, [&](QueueObject& q) {
    const char* data = nullptr;
    long length = 0;
    // The bytes belong to the library and are copied before this returns, so the caller's message
    // does not depend on a later get.
    int result = q.queue.get(data, length);
    if (data != nullptr && length > 0) message.assign(data, static_cast<size_t>(length));
    return result;
  });
}

int VelqorObjs::queuePut(int32_t queue, std::string_view message) {
  return on<QueueObject>(handles_, queue, [&](QueueObject& q) {
    // The library's put takes a pointer that is not const, hence the cast; the caller's bytes are
    // passed without a copy, by their length.
    return q.queue.put(const_cast<char*>(message.data()), static_cast<int>(message.size()));
  });
}

int VelqorObjs::queueGetOpt(int32_t queue, const std::string& name, std::string& value) {
  // Emptied first, so an unknown queue does not leave the value of an option read earlier.
  value.clear();
  return on<QueueObject>(handles_, queue, [&](QueueObject& q) {
    const char* found = nullptr;
    int result = q.queue.getOpt(name.c_str(), found);
    value = textOf(found);
    return result;
  });
}

int VelqorObjs::queueSetOpt(int32_t queue, const std::string& name, const std::string& value) {
  return on<QueueObject>(handles_, queue, [&](QueueObject& q) { return q.queue.setOpt(name.c_str(), value.c_str()); });
}

int VelqorObjs::queueGetErrorNo(int32_t queue) {
  return on<QueueObject>(handles_, queue, [](QueueObject& q) { return static_cast<int>(q.queue.getErrorNo()); });
}

int VelqorObjs::queueGetErrorMsg(int32_t queue, std::string& text) {
  return on<QueueObject>(handles_, queue, [&](QueueObject& q) { return errorText(q.queue, text); });
}

bool VelqorObjs::queueIsValidSessionType(int16_t kind) { return ZQQueue::isValidSessionType(kind); }

int VelqorObjs::ruleCreate(int32_t& rule) { return create<RuleObject>(handles_, rule); }

int VelqorObjs::ruleConnect(int32_t rule, int32_t session, int32_t number, const std::string& text) {
  return on<RuleObject>(handles_, rule, [&](RuleObject& r) {
    return r.rule.connect(sessionOf(handles_, session), number, text.c_str());
  });
}

// Ends only the connection: the rule engine keeps its handle, and its table entry lasts until
// ruleRelease.
int VelqorObjs::ruleDisconnect(int32_t rule) {
  return on<RuleObject>(handles_, rule, [](RuleObject& r) {
    r.rule.disconnect();
    return 1;
  });
}

// Gives 1 only when the table had a rule engine under this handle, so a second release returns 0.
int VelqorObjs::ruleRelease(int32_t rule) { return handles_.remove<RuleObject>(rule) ? 1 : 0; }

int VelqorObjs::ruleEval(int32_t rule, const std::string& appGroup, const std::string& msgType,
                         std::string_view message, int32_t logSwitch) {
  // The engine reads the message by its length; a copy gives it an end.
  std::string bytes(message);
  return on<RuleObject>(handles_, rule, [&](RuleObject& r) {
    // The copy lives until on() has returned, so the pointer holds for the whole evaluation. The
    // length passed does not count the end mark.
    return r.rule.eval(appGroup.c_str(), msgType.c_str(), bytes.c_str(), static_cast<long>(bytes.size()), logSwitch);
  });
}

int VelqorObjs::ruleGetErrorNo(int32_t rule) {
  return on<RuleObject>(handles_, rule, [](RuleObject& r) { return static_cast<int>(r.rule.getErrorNo()); });
}

int VelqorObjs::ruleGetErrorMsg(int32_t rule, std::string& text) {
  return on<RuleObject>(handles_, rule, [&](RuleObject& r) { return errorText(r.rule, text); });
}

namespace {

// Reads one entry, hit or not hit, through the getter passed in as a member pointer, so both lists
// reset and copy their outputs the same way. The library's long id is narrowed to 32 bits for the
// caller.
template <class Getter>
int ruleListEntry(const HandleTable& handles, int32_t rule, int32_t& ruleId, std::string& ruleName, Getter getter) {
  ruleId = 0;
  ruleName.clear();
  return on<RuleObject>(handles, rule, [&](RuleObject& r) {
    long id = 0;
    const char* name = nullptr;
    int result = (r.rule.*getter)(id, name);
    ruleId = static_cast<int32_t>(id);
    ruleName = textOf(name);
    return result;
  });
}

using RuleListGetter = int (ZQRule::*)(long&, const char*&);

}  // namespace

int VelqorObjs::ruleGetHitRule(int32_t rule, int32_t& ruleId, std::string& ruleName) {
  // The cast spells out the getter's signature, so the compiler takes the form with a long id and
  // a name even if the library has others of that name.
  return ruleListEntry(handles_, rule, ruleId, ruleName, static_cast<RuleListGetter>(&ZQRule::getHitRule));
}

int VelqorObjs::ruleGetNoHitRule(int32_t rule, int32_t& ruleId, std::string& ruleName) {
  return ruleListEntry(handles_, rule, ruleId, ruleName, static_cast<RuleListGetter>(&ZQRule::getNoHitRule));
}

// Must be given the same table as the rule-manager control, since that control looks up sessions
// created here. The table is only referred to, so it has to outlive the control, which the caller
// owns.
extern "C" __attribute__((visibility("default"))) ZQObjs* ZQCreateObjsControl(HandleTable* handles) {
  return new VelqorObjs(*handles);
}
