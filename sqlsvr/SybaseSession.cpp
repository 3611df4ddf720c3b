/*
 * Manages one connection to the server: logging on, choosing the database, transactions, reuse of
 * stored-procedure calls and error reporting. The library's callbacks put messages on a pending
 * list of the session they find; setError later turns that list into session errors tied to a
 * place in the code. Pending messages therefore mean an operation went wrong, and several callers
 * test for them. A session either makes its own context and connection or works on the caller's,
 * and the destructor releases only what the session made.
 */
#include "sqlsvr/SybaseSession.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sqlapi/DbmsType.h"
#include "sqlapi/OwnedText.h"
#include "sqlapi/SessionError.h"
#include "sqlsvr/CtlUtil.h"
#include "sqlsvr/SessionRegistry.h"
#include "sqlsvr/SybaseStoredProc.h"
#include "tools/zqdb/sessionconfig.h"

namespace {

constexpr char kOriginator[] = "SYBASE";
constexpr char kConfigRefused[] = "0007";
// A database name that is no name of the server, refused before it is sent.
constexpr char kDatabaseNameRefused[] = "0008";
constexpr char kPacketSizeRefused[] = "4024";
constexpr char kPacketSizeVariable[] = "ZQ_SYB_PACKETSIZE";
constexpr int kDefaultPacketSize = 3072;
constexpr int kPacketStep = 512;
// Server messages that say only that the database or language changed.
constexpr CS_INT kDatabaseChanged = 5701;
constexpr CS_INT kLanguageChanged = 5703;
constexpr int kMaxIdentifierLength = 30;
// More than the procedures a loader has in use at once.
constexpr size_t kMaxKeptCalls = 32;

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// A name of the server: a letter or '_', then letters, digits, '_', '$' or
// '#'. Only such a name is ever written into a command.
bool isServerIdentifier(const char* name) {
  size_t length = std::strlen(name);
  if (length == 0 || length > kMaxIdentifierLength) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
  for (size_t i = 1; i < length; ++i) {
    char c = name[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#') return false;
  }
  return true;
}

// The first packet size to try: ZQ_SYB_PACKETSIZE when it reads as a number,
// else 3072, cut down to a multiple of 512.
int firstPacketSize() {
  int size = kDefaultPacketSize;
  const char* value = std::getenv(kPacketSizeVariable);
  if (value == nullptr || std::sscanf(value, "%d", &size) != 1) size = kDefaultPacketSize;
  // 3000 becomes 5 * 512 = 2560. Anything below 512 becomes 0 or less, for which logOn makes no
  // attempt at all.
  return size / kPacketStep * kPacketStep;
}

// The session a callback's connection belongs to: by its command handle,
// then by the connection's user data, then the session made last.
SybaseSession* sessionOf(CtConnection* connection) {
  // During a first log-on the session has no command handle yet and the connection's user data is
  // not set, so it is the last fallback, the current session, that catches log-on messages.
  SybaseSession* session = findSessionByConnection(connection);
  if (session == nullptr && connection != nullptr) {
    ct_con_props(connection, CS_GET, CS_USERDATA, &session, sizeof session, nullptr);
  }
  if (session == nullptr) session = currentSession();
  if (session == nullptr) std::fprintf(stderr, "Global current session is NULL\n");
  return session;
}

}  // namespace

CS_RETCODE sybaseClientMessage(CtContext*, CtConnection* connection, CtClientMessage* message) {
  std::string text = "CTLIB ERR: ";
  std::string number;
  // The number packs several fields: the low byte is the error, the next byte the severity. 0x0204
  // is error 4 with severity 2. A zero error byte means the operating system's error is used, if
  // there is one.
  CS_INT n = message->msgnumber & 0xff;
  if (n != 0) {
    number = std::to_string(n);
    text += "[db errno] " + number + " [db error] " + ctWholeMessage(*message) + " ";
  } else if (message->osstringlen > 0) {
    number = std::to_string(message->osnumber);
    text += "[os errno] " + number + " [os error] " + message->osstring + " ";
  }
  text += "[severity] " + std::to_string((message->msgnumber >> 8) & 0xff) + " ";
  SybaseSession* session = sessionOf(connection);
  if (session == nullptr) return CS_FAIL;
  session->addMessage(number.c_str(), text.c_str());
  return CS_SUCCEED;
}

CS_RETCODE sybaseServerMessage(CtContext*, CtConnection* connection, CtServerMessage* message) {
  // These arrive after a successful "use" as well. Left pending, they would make useDatabase take
  // the change for a failure and disconnect.
  if (message->msgnumber == kDatabaseChanged || message->msgnumber == kLanguageChanged) return CS_SUCCEED;
  std::string number = std::to_string(message->msgnumber);
  std::string text = "CTLIB MSG: [msgno] " + number + " [severity] " + std::to_string(message->severity) + " [msg] " +
                     message->text + " [server] " + message->svrname + " ";
  if (message->proclen > 0) text += std::string("[procedure] ") + message->proc + " ";
  SybaseSession* session = sessionOf(connection);
  if (session == nullptr) return CS_FAIL;
  bool informational = message->severity == 0 || message->severity == 10;
  // Worked out before the message is added, since adding it makes hasMessages true.
  bool first = !session->hasMessages() && session->errorCount() == 0;
  session->addMessage(number.c_str(), text.c_str());
  // An informational message on its own would never be recorded otherwise.
  if (first && informational) session->setError(__FILE__, __LINE__);
  return CS_SUCCEED;
}

void SybaseSession::initialize() {
  connectInfo_ = 0;
  ok_ = 1;
  context_ = nullptr;
  connection_ = nullptr;
  messagesPending_ = 0;
  messageNumbers_.reserve(2);
  messageTexts_.reserve(2);
  // Registered before any connecting, which makes this the current session and lets the callbacks
  // find it during log-on.
  registerSession(this);
}

SybaseSession::SybaseSession(CtConnection* connection) {
  initialize();
  external_ = 1;
  connection_ = connection;
  // The context is taken from the caller's connection because the conversion routine is installed
  // per context.
  ct_con_props(connection, CS_GET, CS_PARENT_HANDLE, &context_, sizeof context_, nullptr);
  if (cs_set_convert(context_, CS_SET, CS_CHAR_TYPE, kCtlTrimmedChar, ctlTrimConvert) != CS_SUCCEED) {
    std::fprintf(stderr, "cs_set_convert() failed\n");
  }
  if (ct_callback(nullptr, connection, CS_SET, CS_CLIENTMSG_CB, sybaseClientMessage) != CS_SUCCEED) {
    std::fprintf(stderr, "ct_callback(clientmsg) failed\n");
  }
  if (ct_callback(nullptr, connection, CS_SET, CS_SERVERMSG_CB, sybaseServerMessage) != CS_SUCCEED) {
    std::fprintf(stderr, "ct_callback(servermsg) failed\n");
  }
  CtCommand* command = nullptr;
  // The session allocates a command handle of its own on the caller's connection; this is the one
  // thing the destructor has to drop.
  if (ct_cmd_alloc(connection, &command) == CS_SUCCEED) handle_ = command;
  ok_ = connected();
}

SybaseSession::SybaseSession(const char* server, const char* userId, const char* passwd, const char* dbName) {
  initialize();
  // The literal text "null" counts as no server name, just like an empty one.
  if (!isEmpty(server) && std::strcmp(server, "null") != 0) server_ = copyOwnedText(server);
  if (isEmpty(userId)) return;
  userId_ = copyOwnedText(userId);
  connectInfo_ = 1;
  // An empty password is passed on as a single blank.
  passwd_ = copyOwnedText(isEmpty(passwd) ? " " : passwd);
  dbName_ = copyOwnedText(dbName != nullptr ? dbName : "");
  allocateConnection();
  if (!connect()) ok_ = 0;
}

SybaseSession::SybaseSession(const char* sessionName, const char* fileName) {
  initialize();
  if (!readConnectInfo(sessionName, fileName)) {
    ok_ = 0;
    return;
  }
  connectInfo_ = 1;
  allocateConnection();
  if (connection_ != nullptr && !connect()) {
    ok_ = 0;
    connectInfo_ = 0;
  }
}

SybaseSession::~SybaseSession() {
  // Leaves the registry first, so that no lookup there can return a session that is being taken
  // apart.
  unregisterSession(this);
  if (external_) {
    if (command() != nullptr) {
      // Results still pending are cancelled before the drop. The connection and context stay with
      // the caller.
      ctlCancelAll(command());
      ct_cmd_drop(command());
    }
  } else {
    disconnect();
    if (context_ != nullptr) ctlExit(context_, connection_);
  }
  handle_ = nullptr;
  forgetConnectInfo();
}

void SybaseSession::allocateConnection() {
  // The callbacks are set up together with the context, so they are in place before the connection
  // is allocated or used.
  ctlInitContext(&context_, sybaseClientMessage, sybaseServerMessage);
  ctlAllocConnection(context_, &connection_, userId_.get(), passwd_.get(), userId_.get());
}

void SybaseSession::forgetConnectInfo() {
  server_.reset();
  userId_.reset();
  // The password is wiped, not merely released like the other texts.
  wipeOwnedText(passwd_);
  dbName_.reset();
}

int SybaseSession::ok() const {
  if (ok_ == 0) return 0;
  if (command() == nullptr || ctlConnectionDead(command())) {
    // The failure is remembered: once a dead or missing connection has been seen, later calls give
    // 0 without asking the library again.
    const_cast<SybaseSession*>(this)->ok_ = 0;
    return 0;
  }
  return 1;
}

int SybaseSession::connected() const { return command() != nullptr && !ctlConnectionDead(command()) ? 1 : 0; }

int SybaseSession::readConnectInfo(const char* name, const char* file) {
  forgetConnectInfo();
  SessionConnectData found;
  ZQString problem("");
  if (!lookUpSession(name, file, found, problem)) {
    // A lookup can fail without giving a reason; then no error is added and only the result tells.
    if (problem.length() > 0) addError(kConfigRefused, problem.data(), "SybaseSession", __FILE__, __LINE__, 0);
    connectInfo_ = 0;
    return 0;
  }
  server_ = copyOwnedText(found.server.data());
  userId_ = copyOwnedText(found.userId.data());
  passwd_ = copyOwnedText(found.passwd.data());
  dbName_ = copyOwnedText(found.dbName.data());
  connectInfo_ = 1;
  return 1;
}

int SybaseSession::setTCPNoDelay(int) { return -1; }

int SybaseSession::connect() {
  if (connected()) return 1;
  // Calls kept from an earlier connection are not carried over to the new one.
  keptCalls_.clear();
  if (connectInfo_) {
    if (connection_ == nullptr) allocateConnection();
    if (!logOn()) return 0;
  }
  if (command() == nullptr) return 0;
  CtConnection* parent = ctlCommandConnection(command());
  SybaseSession* self = this;
  // Stores this object's address on the connection for sessionOf and sessionOfCommand, so the
  // session must not move while connected.
  if (parent != nullptr) ct_con_props(parent, CS_SET, CS_USERDATA, &self, sizeof self, nullptr);
  return useDatabase() ? 1 : 0;
}

bool SybaseSession::logOn() {
  int size = firstPacketSize();
  handle_ = nullptr;
  // With the default size this tries 3072, 2560 and so on down to 512, six attempts at most. Only
  // a refused packet size leads to another try; any other failure ends the log-on at once.
  while (size >= kPacketStep && handle_ == nullptr) {
    // Each attempt starts with no messages or errors, because packetSizeRefused searches both and
    // would otherwise see the refusal of the attempt before.
    clearMessages();
    clearErrors();
    ct_con_props(connection_, CS_SET, CS_PACKETSIZE, &size, CS_UNUSED, nullptr);
    CtCommand* command = nullptr;
    ctlConnect(connection_, server_.get(), &command);
    handle_ = command;
    if (command != nullptr) break;
    if (!packetSizeRefused()) {
      setError(__FILE__, __LINE__);
      return false;
    }
    clearMessages();
    clearErrors();
    std::string warning =
        "Packet size " + std::to_string(size) + " failed.  Trying " + std::to_string(size - kPacketStep);
    size -= kPacketStep;
    makeSessionError(kPacketSizeRefused, warning.c_str(), kOriginator, __FILE__, __LINE__, 1);
  }
  if (handle_ == nullptr) setError(__FILE__, __LINE__);
  return handle_ != nullptr;
}

bool SybaseSession::useDatabase() {
  // Without a name the session stays in the database the server chose at log-on.
  if (dbName_ == nullptr || *dbName_.get() == '\0') return true;
  if (!isServerIdentifier(dbName_.get())) {
    // Never written into a command; the session says why it went no further.
    std::string problem = std::string("database name '") + dbName_.get() +
                          "' is not a name of the server: a letter or '_', then letters, digits, '_', '$' or '#', "
                          "at most " +
                          std::to_string(kMaxIdentifierLength) + " characters";
    addError(kDatabaseNameRefused, problem.c_str(), kOriginator, __FILE__, __LINE__, 0);
    disconnect();
    return false;
  }
  std::string text = std::string("use ") + dbName_.get();
  // A result of 1 does not yet mean the database changed; the server's complaint shows only as a
  // pending message.
  bool used = ctlExecute(command(), text.c_str()) == 1;
  // A database the server does not know leaves its error pending: the
  // session must not go on in another database.
  if (used && hasMessages()) {
    setError(__FILE__, __LINE__);
    used = false;
  }
  if (!used) disconnect();
  return used;
}

void SybaseSession::disconnect() {
  // The kept calls go before the command handle is closed. connection_ itself stays set: a later
  // connect logs on through it again, and the destructor passes it to ctlExit.
  keptCalls_.clear();
  if (command() == nullptr) return;
  CtConnection* connection = ctlCommandConnection(command());
  ctlClose(connection, command());
  handle_ = nullptr;
}

std::unique_ptr<SybaseStoredProc> SybaseSession::takeCall(const char* procedure, int argCount) {
  for (auto kept = keptCalls_.begin(); kept != keptCalls_.end(); ++kept) {
    SybaseStoredProc& call = **kept;
    // Both the name, compared with its case, and the argument count must match, since a call is
    // built for a fixed number of arguments.
    if (call.argCount() != argCount || std::strcmp(call.name(), procedure) != 0) continue;
    std::unique_ptr<SybaseStoredProc> taken = std::move(*kept);
    // The call now belongs to the caller, and the emptied entry is removed. Two uses of one
    // procedure at the same time thus get separate objects; keepCall takes a call back.
    keptCalls_.erase(kept);
    taken->result().clear();
    return taken;
  }
  return std::make_unique<SybaseStoredProc>(procedure, argCount);
}

void SybaseSession::keepCall(std::unique_ptr<SybaseStoredProc> call) {
  // When 32 are already kept, the call is not stored and is destroyed on return.
  if (call != nullptr && keptCalls_.size() < kMaxKeptCalls) keptCalls_.push_back(std::move(call));
}

int SybaseSession::dbmsType() const { return kDbmsSybase; }

void SybaseSession::debug() const {}

void SybaseSession::setError(const char* file, int line) {
  if (!messagesPending_) {
    // With nothing pending an entry is added all the same, so that the place of the failure is not
    // lost.
    addError("0", "No Error", kOriginator, file, line, 0);
  } else {
    for (size_t i = 0; i < messageNumbers_.size(); ++i) {
      addError(messageNumbers_[i].c_str(), messageTexts_[i].c_str(), kOriginator, file, line, 0);
    }
  }
  // Each message becomes an error once; a second setError does not repeat it.
  clearMessages();
}

void SybaseSession::addMessage(const char* numberText, const char* text) {
  messageNumbers_.emplace_back(numberText != nullptr ? numberText : "");
  messageTexts_.emplace_back(text != nullptr ? text : "");
  messagesPending_ = 1;
}

void SybaseSession::clearMessages() {
  messageNumbers_.clear();
  messageTexts_.clear();
  messagesPending_ = 0;
}

const char* SybaseSession::messageNumber(int i) const {
  // The pointer is into the session's list and must be used before the messages are cleared or
  // added to.
  return i < 0 || i >= messageCount() ? nullptr : messageNumbers_[static_cast<size_t>(i)].c_str();
}

const char* SybaseSession::messageText(int i) const {
  return i < 0 || i >= messageCount() ? nullptr : messageTexts_[static_cast<size_t>(i)].c_str();
}

int SybaseSession::packetSizeRefused() const {
  for (const std::string& number : messageNumbers_) {
    if (number == kPacketSizeRefused) return 1;
  }
  // The refusal may have moved here already: sybaseServerMessage records a first informational
  // message as an error at once.
  for (int i = 0; i < errorCount(); ++i) {
    if (std::strcmp(errorAt(i)->sqlState().data(), kPacketSizeRefused) == 0) return 1;
  }
  return 0;
}

int SybaseSession::beginTransaction(const char* name) {
  return runTransactionCommand("%s %s \n", "BEGIN TRANSACTION", name);
}

int SybaseSession::commitTransaction(const char* name) {
  // A dead connection is found here, before anything is sent. Begin and rollback only need a
  // command handle.
  if (!ok()) return 0;
  return runTransactionCommand("%s %s\n", "COMMIT TRANSACTION", name);
}

int SybaseSession::rollbackTransaction(const char* name) {
  return runTransactionCommand("%s %s\n", "ROLLBACK TRANSACTION", name);
}

int SybaseSession::runTransactionCommand(const char* format, const char* word, const char* name) {
  if (command() == nullptr) return 0;
  if (name == nullptr) name = "";
  // The name is written into the command: only a name of the server is.
  if (*name != '\0' && !isServerIdentifier(name)) return 0;
  // The longest text is "ROLLBACK TRANSACTION" with a name of 30: 20 + 1 + 30 + 1 = 52 characters
  // and the NUL. The name check above is what keeps it within the array.
  char text[96];
  std::snprintf(text, sizeof text, format, word, name);
  // Results left by an earlier command are discarded so that the handle can take a new one; the
  // second cancel leaves it free again, whether or not the command worked.
  ctlCancelAll(command());
  int sent = ctlExecute(command(), text);
  ctlCancelAll(command());
  return sent == 1 ? 1 : 0;
}
