// The client library's entry points: argument and state checks, properties
// and the hand-out of results; BatchRunner does the server's side of a batch
// and CtValueCodec the writing of values into bound buffers.
#include "platform/ctlib/ctlib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ctlib/BatchRunner.h"
#include "platform/ctlib/CtHandles.h"
#include "platform/ctlib/CtValueCodec.h"
#include "platform/dbserver/ServerSettings.h"
#include "tools/misc/Utf8Cut.h"

namespace {

using zqct::BatchResult;
using zqct::ServerNotice;

// Client messages: layer, origin, severity and number bytes.
constexpr CS_INT kLayerApi = 1;
constexpr CS_INT kLayerNetwork = 4;
constexpr CS_INT kOriginUser = 1;
constexpr CS_INT kOriginServer = 2;
constexpr CS_INT kSeverityUsage = 1;
constexpr CS_INT kSeverityData = 2;
constexpr CS_INT kSeverityConnection = 5;

// These go into the lowest byte of a message number by OR in clientMessage, so each must stay
// below 256 or it would spill into the severity byte.
enum : CS_INT {
  kClientUsage = 16,         // a call out of order or with arguments it cannot take
  kClientNoServer = 44,      // the server cannot be reached
  kClientValueCut = 132,     // a fetched value did not fit its buffer
  kClientNotConverted = 24,  // a fetched value cannot be converted to its bound datatype
};

constexpr char kDefaultServerVariable[] = "ZQ_DEFAULT_DBSERVER";
constexpr char kDefaultServer[] = "default";

// A text that does not fit a record's field is cut between letters.
template <size_t N>
CS_INT copyText(char (&target)[N], const std::string& text) {
  // One byte of the field is kept back for the terminator, so a 256-byte field takes at most 255
  // bytes of text. The length returned is what was really copied, which lets clientMessage tell
  // whether the text was cut.
  size_t length = Utf8CutLength(text, N - 1);
  std::memcpy(target, text.data(), length);
  target[length] = '\0';
  return static_cast<CS_INT>(length);
}

// The connection's handler wins over the context's, and with neither the message is dropped
// silently. Connection and context may each be null.
void clientMessage(CtContext* context, CtConnection* connection, CS_INT layer, CS_INT origin, CS_INT severity,
                   CS_INT number, const std::string& text) {
  CtClientMessageHandler handler = connection != nullptr ? connection->clientHandler : nullptr;
  if (handler == nullptr && context != nullptr) handler = context->clientHandler;
  if (handler == nullptr) return;
  CtClientMessage message{};
  message.severity = severity;
  // The four parts are packed a byte each, from the layer at the top down to the number. A usage
  // message is layer 1, origin 1, severity 1, number 16, which gives 0x01010110, or 16843024.
  message.msgnumber = (layer << 24) | (origin << 16) | (severity << 8) | number;
  message.msgstringlen = copyText(message.msgstring, text);
  // Set only when the field could not hold the text. It points into the caller's string, so a
  // handler that wants to keep the whole text must copy it before it returns.
  if (static_cast<size_t>(message.msgstringlen) < text.size()) message.wholeText = text.c_str();
  handler(context, connection, &message);
}

void usageMessage(CtConnection* connection, const std::string& text) {
  clientMessage(connection != nullptr ? connection->context : nullptr, connection, kLayerApi, kOriginUser,
                kSeverityUsage, kClientUsage, text);
}

// Unlike clientMessage this needs a connection that is not null, as the context and the server
// name are both taken from it.
void serverMessage(CtConnection* connection, const ServerNotice& notice) {
  CtServerMessageHandler handler = connection->serverHandler;
  if (handler == nullptr) handler = connection->context->serverHandler;
  if (handler == nullptr) return;
  CtServerMessage message{};
  message.msgnumber = notice.number;
  message.severity = notice.severity;
  message.state = notice.state;
  message.line = notice.line;
  message.textlen = copyText(message.text, notice.text);
  message.svrnlen = copyText(message.svrname, connection->serverName);
  message.proclen = copyText(message.proc, notice.procedure);
  handler(connection->context, connection, &message);
}

// A text argument with its length, or CS_NULLTERM for a terminated one.
bool textArgument(const void* buffer, CS_INT length, std::string* out) {
  if (buffer == nullptr) return false;
  const char* text = static_cast<const char*>(buffer);
  // The marker has to be tested before the check for negative lengths, which refuses every other
  // negative value. A length of 0 is accepted and gives an empty text.
  if (length == CS_NULLTERM) {
    *out = text;
    return true;
  }
  if (length < 0) return false;
  out->assign(text, static_cast<size_t>(length));
  return true;
}

// The length is reported before the room is checked, so a caller whose buffer is missing or too
// small still learns the size. It leaves out the terminator, which needs a byte too: a text of 5
// bytes fails with a buflen of 5 and fits with 6.
CS_RETCODE giveText(const std::string& text, void* buffer, CS_INT buflen, CS_INT* outlen) {
  if (outlen != nullptr) *outlen = static_cast<CS_INT>(text.size());
  if (buffer == nullptr || buflen <= static_cast<CS_INT>(text.size())) return CS_FAIL;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return CS_SUCCEED;
}

// Copies the bytes of a fixed-size value. No buffer length is checked here, so the caller's buffer
// must have room for a whole T; outlen is written only on success.
template <class T>
CS_RETCODE give(const T& value, void* buffer, CS_INT* outlen) {
  if (buffer == nullptr) return CS_FAIL;
  std::memcpy(buffer, &value, sizeof value);
  if (outlen != nullptr) *outlen = sizeof value;
  return CS_SUCCEED;
}

// The rows of a result no call reads again go back to the server session,
// whose next rows take their storage again: a load reads thousands of
// values, and storage taken anew after the program's heap gave its free
// memory back to the system costs a page fault a page.
void releaseRows(CtCommand* command, BatchResult& result) {
  // The session is null once the connection is closed, and then the rows are simply freed. Rows of
  // other result types are not given back to the session either.
  zqdb::DbConnection* session = command->connection->session.get();
  if (session != nullptr && result.type == CS_ROW_RESULT) session->giveBackRows(&result.rows);
  // A result can come through here twice, first when ct_results moves past it and again when
  // releaseResults drops the whole list. Clearing makes sure the second pass finds no rows.
  result.rows.clear();
}

void releaseResults(CtCommand* command) {
  for (BatchResult& result : command->results) releaseRows(command, result);
  command->results.clear();
}

// Puts the connection back to its state before ct_connect, while its handle, login properties and
// commands stay allocated, so it can be opened again. A command that was set but not sent loses
// its turn and needs a new ct_command.
void closeConnection(CtConnection* connection) {
  for (auto& command : connection->commands) {
    // This must come before the session is reset, because releaseRows hands the rows to that
    // session.
    releaseResults(command.get());
    command->bindings.clear();
    command->state = CtCommand::State::Idle;
  }
  connection->session.reset();  // rolls back what was not committed
  connection->transactionDepth = 0;
  connection->database.clear();
}

// Erasing the owning pointer destroys the item, so the caller's handle is dead afterwards. An item
// the list does not hold changes nothing.
template <class Owned>
void dropFrom(std::vector<std::unique_ptr<Owned>>& owner, Owned* item) {
  owner.erase(std::remove_if(owner.begin(), owner.end(), [item](const auto& held) { return held.get() == item; }),
              owner.end());
}

std::string defaultServer() {
  const char* named = std::getenv(kDefaultServerVariable);
  // A variable that is set but empty counts as not set.
  return named != nullptr && *named != '\0' ? named : kDefaultServer;
}

// The largest packet size the server accepts; 0 for no limit.
CS_INT maxPacketSize(const zqdb::DbConnection& session) {
  std::string text;
  std::int64_t value = 0;
  // A setting that cannot be had or does not read as a whole number is treated as no limit, so it
  // does not stop a logon.
  if (!session.setting(zqdb::settings::kMaxPacketSize.name, &text) ||
      !zqdb::readWholeNumber(zqdb::settings::kMaxPacketSize, text, &value))
    return 0;
  return static_cast<CS_INT>(value);
}

// Null until the first ct_results after a send, since ct_send leaves current at -1, and null again
// once the results have ended or been canceled. The state is tested first because current can keep
// an old index after the connection is closed.
BatchResult* currentResult(CtCommand* command) {
  if (command->state != CtCommand::State::Results || command->current < 0) return nullptr;
  return &command->results[static_cast<size_t>(command->current)];
}

// Takes null, so callers can pass currentResult's answer straight in. Results of any other type
// have no columns to describe, bind or fetch; ct_results takes their row count instead.
bool hasColumns(const BatchResult* result) {
  return result != nullptr &&
         (result->type == CS_ROW_RESULT || result->type == CS_PARAM_RESULT || result->type == CS_STATUS_RESULT ||
          result->type == CS_CURSOR_RESULT || result->type == CS_COMPUTE_RESULT);
}

// The current result's column item (from 1), or null with a message.
const zqct::ResultColumn* columnOf(CtCommand* command, CS_INT item) {
  BatchResult* result = currentResult(command);
  // Items count from 1 and the vector from 0: with three columns, items 1 to 3 become indexes 0 to
  // 2, and 0 or 4 is refused.
  if (!hasColumns(result) || item < 1 || item > static_cast<CS_INT>(result->columns.size())) {
    usageMessage(command->connection, "No column " + std::to_string(item) + " in the current result.");
    return nullptr;
  }
  return &result->columns[static_cast<size_t>(item - 1)];
}

// For these datatypes the buffer size can come only from the caller, so ct_bind insists on a
// maxlength of at least 1. User datatypes, from CS_USER_TYPE up, are counted among them.
bool isVariableLength(CS_INT datatype) {
  return datatype >= CS_USER_TYPE || datatype == CS_CHAR_TYPE || datatype == CS_LONGCHAR_TYPE ||
         datatype == CS_VARCHAR_TYPE || datatype == CS_TEXT_TYPE || datatype == CS_BINARY_TYPE ||
         datatype == CS_LONGBINARY_TYPE || datatype == CS_VARBINARY_TYPE || datatype == CS_IMAGE_TYPE;
}

}  // namespace

CS_RETCODE cs_ctx_alloc(CS_INT version, CtContext** context) {
  if (context == nullptr) return CS_FAIL;
  *context = nullptr;
  // The caller's handle has already been set to null here, so a refused version does not leave it
  // with an old pointer.
  if (version != CS_VERSION_110) return CS_FAIL;
  *context = new CtContext();
  (*context)->version = version;
  return CS_SUCCEED;
}

CS_RETCODE cs_ctx_drop(CtContext* context) {
  if (context == nullptr) return CS_FAIL;
  delete context;
  return CS_SUCCEED;
}

CS_RETCODE ct_init(CtContext* context, CS_INT version) {
  // The version must be the one the context was allocated with. Until this call succeeds
  // ct_con_alloc refuses the context.
  if (context == nullptr || version != context->version) return CS_FAIL;
  context->initialized = true;
  return CS_SUCCEED;
}

CS_RETCODE ct_exit(CtContext* context, CS_INT option) {
  if (context == nullptr) return CS_FAIL;
  for (auto& connection : context->connections) {
    if (connection->session == nullptr) continue;
    // Without CS_FORCE_EXIT the first open connection ends the call before anything has been
    // changed. With it every open connection is closed, which rolls back its uncommitted work, so
    // the loop never stops halfway.
    if (option != CS_FORCE_EXIT) return CS_FAIL;
    closeConnection(connection.get());
  }
  // The connection handles still belong to the context after this; only new ones are refused until
  // ct_init is called again.
  context->initialized = false;
  return CS_SUCCEED;
}

// Accepts just one request, setting synchronous network I/O, and stores nothing for it. Any other
// property, action or I/O mode fails.
CS_RETCODE ct_config(CtContext* context, CS_INT action, CS_INT property, void* buffer, CS_INT, CS_INT*) {
  if (context == nullptr || action != CS_SET || property != CS_NETIO || buffer == nullptr) return CS_FAIL;
  return *static_cast<CS_INT*>(buffer) == CS_SYNC_IO ? CS_SUCCEED : CS_FAIL;
}

CS_RETCODE ct_callback(CtContext* context, CtConnection* connection, CS_INT action, CS_INT type,
                       CtClientMessageHandler handler) {
  if (action != CS_SET || type != CS_CLIENTMSG_CB) return CS_FAIL;
  // With both handles given only the connection's handler is set. Setting null on a connection
  // sends its messages to the context's handler again, through the fallback in clientMessage.
  if (connection != nullptr) return connection->clientHandler = handler, CS_SUCCEED;
  if (context != nullptr) return context->clientHandler = handler, CS_SUCCEED;
  return CS_FAIL;
}

CS_RETCODE ct_callback(CtContext* context, CtConnection* connection, CS_INT action, CS_INT type,
                       CtServerMessageHandler handler) {
  if (action != CS_SET || type != CS_SERVERMSG_CB) return CS_FAIL;
  if (connection != nullptr) return connection->serverHandler = handler, CS_SUCCEED;
  if (context != nullptr) return context->serverHandler = handler, CS_SUCCEED;
  return CS_FAIL;
}

// Converters are kept by the pair of source and destination datatype, so setting a pair again
// replaces its function and a null function removes it. Only user datatypes can be destinations.
CS_RETCODE cs_set_convert(CtContext* context, CS_INT action, CS_INT srctype, CS_INT desttype, CtConvertFunction func) {
  if (context == nullptr || action != CS_SET || desttype < CS_USER_TYPE) return CS_FAIL;
  if (func == nullptr) {
    context->converters.erase({srctype, desttype});
  } else {
    context->converters[{srctype, desttype}] = func;
  }
  return CS_SUCCEED;
}

CS_RETCODE cs_dt_crack(CtContext* context, CS_INT datetype, void* dateval, CtDateRec* daterec) {
  if (context == nullptr || dateval == nullptr || daterec == nullptr) return CS_FAIL;
  if (datetype == CS_DATETIME_TYPE) {
    CtDateTime value;
    // Copied out rather than read through a cast pointer, because the caller's bytes need not be
    // aligned for the structure.
    std::memcpy(&value, dateval, sizeof value);
    return zqct::crackDateTime(value, daterec) ? CS_SUCCEED : CS_FAIL;
  }
  if (datetype == CS_DATETIME4_TYPE) {
    CtDateTime4 value;
    std::memcpy(&value, dateval, sizeof value);
    return zqct::crackDateTime4(value, daterec) ? CS_SUCCEED : CS_FAIL;
  }
  return CS_FAIL;
}

CS_RETCODE ct_con_alloc(CtContext* context, CtConnection** connection) {
  if (connection == nullptr) return CS_FAIL;
  *connection = nullptr;
  if (context == nullptr || !context->initialized) return CS_FAIL;
  auto made = std::make_unique<CtConnection>();
  made->context = context;
  // The handlers are copied now, so a later change on the context does not reach a connection that
  // got one here. A connection that got null still follows the context, as the message functions
  // look there when it has no handler.
  made->clientHandler = context->clientHandler;
  made->serverHandler = context->serverHandler;
  *connection = made.get();
  // The context owns the connection and the caller gets a plain pointer. That pointer stays good
  // when the vector grows, since only the owning pointers move.
  context->connections.push_back(std::move(made));
  return CS_SUCCEED;
}

CS_RETCODE ct_con_drop(CtConnection* connection) {
  if (connection == nullptr) return CS_FAIL;
  // Closing first gives the rows back and ends the session in the right order; the erase then
  // destroys the connection together with the commands it owns.
  closeConnection(connection);
  dropFrom(connection->context->connections, connection);
  return CS_SUCCEED;
}

// User, password and packet size are only stored here and take effect in ct_connect. Reads of text
// go through giveText, which needs room for the terminator.
CS_RETCODE ct_con_props(CtConnection* connection, CS_INT action, CS_INT property, void* buffer, CS_INT buflen,
                        CS_INT* outlen) {
  if (connection == nullptr || (action != CS_SET && action != CS_GET)) return CS_FAIL;
  bool set = action == CS_SET;
  switch (property) {
    case CS_USERNAME:
      return set ? (textArgument(buffer, buflen, &connection->user) ? CS_SUCCEED : CS_FAIL)
                 : giveText(connection->user, buffer, buflen, outlen);
    case CS_PASSWORD:
      // The password can be set but not read back: CS_GET fails and leaves the buffer alone.
      return set && textArgument(buffer, buflen, &connection->password) ? CS_SUCCEED : CS_FAIL;
    case CS_APPNAME:
      return set ? (textArgument(buffer, buflen, &connection->appName) ? CS_SUCCEED : CS_FAIL)
                 : giveText(connection->appName, buffer, buflen, outlen);
    case CS_PACKETSIZE:
      if (!set) return give(connection->packetSize, buffer, outlen);
      // Refused while a session is open, because the size is compared with the server's limit only
      // in ct_connect.
      if (buffer == nullptr || connection->session != nullptr) return CS_FAIL;
      connection->packetSize = *static_cast<CS_INT*>(buffer);
      return CS_SUCCEED;
    case CS_USERDATA:
      if (set) {
        if (buffer == nullptr || buflen < 0 || buflen > kCtUserDataSize) return CS_FAIL;
        auto* bytes = static_cast<unsigned char*>(buffer);
        connection->userData.assign(bytes, bytes + buflen);
        return CS_SUCCEED;
      }
      if (buffer == nullptr || buflen < 0) return CS_FAIL;
      // An empty vector may have a null data pointer, which memcpy must not be given even for zero
      // bytes.
      if (!connection->userData.empty()) {
        std::memcpy(buffer, connection->userData.data(),
                    std::min(connection->userData.size(), static_cast<size_t>(buflen)));
      }
      // This is the size held, not the number of bytes copied: with 12 bytes held and a buflen of
      // 8, 8 are copied and 12 is reported, so the caller can see that some are left.
      if (outlen != nullptr) *outlen = static_cast<CS_INT>(connection->userData.size());
      return CS_SUCCEED;
    case CS_PARENT_HANDLE:
      return set ? CS_FAIL : give(connection->context, buffer, outlen);
    case CT_CONNECTION_STATE:
      return set ? CS_FAIL : give(connection->session != nullptr ? kCtConnectionOpen : 0, buffer, outlen);
    case CT_CURRENT_DATABASE:
      return set ? CS_FAIL : giveText(connection->database, buffer, buflen, outlen);
    default:
      return CS_FAIL;
  }
}

// A response capability is accepted and nothing is stored, so setting one does not change how
// results are delivered.
CS_RETCODE ct_capability(CtConnection* connection, CS_INT action, CS_INT type, CS_INT, void* value) {
  if (connection == nullptr || action != CS_SET || type != CT_CAPABILITY_RESPONSE || value == nullptr) return CS_FAIL;
  return CS_SUCCEED;
}

CS_RETCODE ct_connect(CtConnection* connection, const char* server, CS_INT length) {
  if (connection == nullptr) return CS_FAIL;
  CtContext* context = connection->context;
  if (connection->session != nullptr) return usageMessage(connection, "The connection is already open."), CS_FAIL;
  if (connection->user.empty()) return usageMessage(connection, "No user name is set."), CS_FAIL;
  std::string name;
  // A null server, a zero length, an invalid length and an empty text all lead to the default
  // server rather than to an error.
  if (server == nullptr || length == 0 || !textArgument(server, length, &name) || name.empty()) name = defaultServer();
  std::unique_ptr<zqdb::DbConnection> session;
  zqdb::DbStatus status = zqdb::DbConnection::logon(name, connection->user, connection->password, &session);
  // Set before the outcome is looked at, because serverMessage puts this name into the refusals
  // below.
  connection->serverName = name;
  // A refused logon is an answer from the server and goes to the server handler. Every other
  // failure is told to the client handler as a network message.
  if (status.code == zqdb::kLogonDenied) {
    serverMessage(connection, ServerNotice{zqct::kMsgLogonRefused, 14, 1, 1,
                                           "Logon refused for user '" + connection->user + "'.", ""});
    return CS_FAIL;
  }
  if (!status.ok()) {
    clientMessage(context, connection, kLayerNetwork, kOriginServer, kSeverityConnection, kClientNoServer,
                  "Server '" + name + "' cannot be reached: " + status.text);
    return CS_FAIL;
  }
  CS_INT largest = maxPacketSize(*session);
  // A size equal to the limit passes, and a limit of 0 skips the check. On refusal the new session
  // is still held only by the local pointer and ends with it, so the connection stays closed.
  if (largest > 0 && connection->packetSize > largest) {
    serverMessage(connection,
                  ServerNotice{zqct::kMsgPacketSizeRefused, zqct::kSeverityUserError, 1, 1,
                               "Packet size " + std::to_string(connection->packetSize) +
                                   " is larger than this server's largest, " + std::to_string(largest) + ".",
                               ""});
    return CS_FAIL;
  }
  // Only now does the connection count as open, since a session that is not null is what the other
  // calls test for. Depth and database start afresh with it.
  connection->session = std::move(session);
  connection->transactionDepth = 0;
  connection->database.clear();
  return CS_SUCCEED;
}

CS_RETCODE ct_close(CtConnection* connection, CS_INT) {
  if (connection == nullptr || connection->session == nullptr) return CS_FAIL;
  closeConnection(connection);
  return CS_SUCCEED;
}

CS_RETCODE ct_cmd_alloc(CtConnection* connection, CtCommand** command) {
  if (command == nullptr) return CS_FAIL;
  *command = nullptr;
  // The connection need not be open yet; ct_send is where a session is required.
  if (connection == nullptr) return CS_FAIL;
  auto made = std::make_unique<CtCommand>();
  made->connection = connection;
  *command = made.get();
  connection->commands.push_back(std::move(made));
  return CS_SUCCEED;
}

CS_RETCODE ct_cmd_drop(CtCommand* command) {
  if (command == nullptr) return CS_FAIL;
  dropFrom(command->connection->commands, command);
  return CS_SUCCEED;
}

CS_RETCODE ct_cmd_props(CtCommand* command, CS_INT action, CS_INT property, void* buffer, CS_INT, CS_INT* outlen) {
  if (command == nullptr || action != CS_GET || property != CS_PARENT_HANDLE) return CS_FAIL;
  return give(command->connection, buffer, outlen);
}

CS_RETCODE ct_command(CtCommand* command, CS_INT type, const char* buffer, CS_INT buflen, CS_INT) {
  if (command == nullptr) return CS_FAIL;
  // New text is refused until the results are read to CS_END_RESULTS or canceled. From any other
  // state it is taken: it replaces a text not yet sent, and it brings a canceled command back into
  // use.
  if (command->state == CtCommand::State::Results) {
    return usageMessage(command->connection, "Results of the last command are still pending."), CS_FAIL;
  }
  std::string text;
  if (type != CS_LANG_CMD || !textArgument(buffer, buflen, &text)) {
    return usageMessage(command->connection, "Only a language command with its text is known."), CS_FAIL;
  }
  command->text = std::move(text);
  command->state = CtCommand::State::Set;
  return CS_SUCCEED;
}

CS_RETCODE ct_send(CtCommand* command) {
  if (command == nullptr) return CS_FAIL;
  CtConnection* connection = command->connection;
  if (command->state != CtCommand::State::Set) return usageMessage(connection, "No command to send."), CS_FAIL;
  if (connection->session == nullptr) return usageMessage(connection, "The connection is not open."), CS_FAIL;
  // The old rows go back before the batch runs, so that its new rows can use their storage.
  releaseResults(command);
  // The whole batch runs here and all its results are held by the command. Messages in a result's
  // notices reach the handlers later, when ct_results comes to that result, so success here does
  // not mean that each statement worked.
  command->results = zqct::runBatch(*connection, command->text);
  command->next = 0;
  command->current = -1;
  command->bindings.clear();
  // The text counts as used up: another ct_send is refused until ct_command sets one again.
  command->state = CtCommand::State::Results;
  return CS_SUCCEED;
}

CS_RETCODE ct_results(CtCommand* command, CS_INT* resultType) {
  if (command == nullptr || resultType == nullptr) return CS_FAIL;
  // Stays the answer on every call until ct_command sets a new text or the connection is closed.
  if (command->state == CtCommand::State::Canceled) return CS_CANCELED;
  if (command->state != CtCommand::State::Results) {
    return usageMessage(command->connection, "No results are pending."), CS_FAIL;
  }
  // Bindings belong to the columns of one result, so the caller binds again for each. This also
  // frees the caller's old buffers, which are not written to after this.
  command->bindings.clear();
  if (command->current >= 0) releaseRows(command, command->results[static_cast<size_t>(command->current)]);
  if (command->next >= command->results.size()) {
    command->state = CtCommand::State::Idle;
    command->current = -1;
    return CS_END_RESULTS;
  }
  // The next index is kept apart from the current one: the first call after a send moves current
  // from -1 to 0 and next from 0 to 1.
  command->current = static_cast<int>(command->next++);
  command->row = 0;
  command->rowsCanceled = false;
  BatchResult& result = command->results[static_cast<size_t>(command->current)];
  // The handlers run inside this call, before the caller learns the result's type.
  for (const ServerNotice& notice : result.notices) serverMessage(command->connection, notice);
  *resultType = result.type;
  // Results with columns leave the count alone, so ct_res_info gives the count of the latest
  // result without columns.
  if (!hasColumns(&result)) command->lastRowCount = result.rowCount;
  return CS_SUCCEED;
}

CS_RETCODE ct_res_info(CtCommand* command, CS_INT type, void* buffer, CS_INT, CS_INT* outlen) {
  if (command == nullptr) return CS_FAIL;
  // Answered before the current result is looked at, so the count can still be read after
  // CS_END_RESULTS. The number of columns needs a current result that has some.
  if (type == CS_ROW_COUNT) return give(command->lastRowCount, buffer, outlen);
  BatchResult* result = currentResult(command);
  if (type != CS_NUMDATA || !hasColumns(result)) return CS_FAIL;
  return give(static_cast<CS_INT>(result->columns.size()), buffer, outlen);
}

CS_RETCODE ct_describe(CtCommand* command, CS_INT item, CtDataFormat* format) {
  if (command == nullptr || format == nullptr) return CS_FAIL;
  const zqct::ResultColumn* column = columnOf(command, item);
  if (column == nullptr) return CS_FAIL;
  *format = CtDataFormat{};
  // A column name too long for the field is cut, and namelen gives the length after the cut.
  format->namelen = copyText(format->name, column->name);
  format->datatype = column->datatype;
  format->format = CS_FMT_UNUSED;
  format->maxlength = column->maxlength;
  format->precision = column->precision;
  format->scale = column->scale;
  format->status = column->nullable ? kCtColumnNullable : 0;
  format->count = 1;
  return CS_SUCCEED;
}

// Stores where a column's values go; nothing is written until ct_fetch. The format is copied, but
// the buffer, copied and indicator pointers are kept, so they must stay valid for as long as rows
// are fetched.
CS_RETCODE ct_bind(CtCommand* command, CS_INT item, CtDataFormat* format, void* buffer, CS_INT* copied,
                   int16_t* indicator) {
  if (command == nullptr) return CS_FAIL;
  if (format == nullptr || buffer == nullptr) return usageMessage(command->connection, "No format or buffer."), CS_FAIL;
  // columnOf has already sent the message for a wrong item.
  if (columnOf(command, item) == nullptr) return CS_FAIL;
  if (!zqct::canBind(command->connection->context, format->datatype) ||
      (isVariableLength(format->datatype) && format->maxlength < 1)) {
    usageMessage(command->connection, "Column " + std::to_string(item) + " cannot be bound as datatype " +
                                          std::to_string(format->datatype) + " with that length.");
    return CS_FAIL;
  }
  // A fixed-size datatype's buffer holds its whole value: CS_UNUSED says it
  // is of exactly that size, any other length must be at least that.
  CtBinding binding{*format, buffer, copied, indicator};
  const CS_INT fixed = zqct::fixedLength(format->datatype);
  // Only the stored copy is changed, not the caller's format. For a datatype of 8 bytes CS_UNUSED
  // becomes 8, a length of 16 is kept, and 4 is refused below.
  if (fixed > 0 && format->maxlength == CS_UNUSED) binding.format.maxlength = fixed;
  if (binding.format.maxlength < fixed) {
    usageMessage(command->connection, "Column " + std::to_string(item) + " cannot be bound as datatype " +
                                          std::to_string(format->datatype) + " in " +
                                          std::to_string(format->maxlength) + " bytes: its values take " +
                                          std::to_string(fixed) + ".");
    return CS_FAIL;
  }
  const size_t index = static_cast<size_t>(item - 1);
  // Columns may be bound in any order. Binding item 3 first makes three entries, and the first two
  // have null buffers, which ct_fetch skips. Binding an item again replaces its entry.
  if (command->bindings.size() <= index) command->bindings.resize(index + 1);
  command->bindings[index] = binding;
  return CS_SUCCEED;
}

CS_RETCODE ct_fetch(CtCommand* command, CS_INT, CS_INT, CS_INT, CS_INT* rowsRead) {
  // Cleared ahead of every check, so a caller that looks only at the count sees no row on failure,
  // cancel or end of data.
  if (rowsRead != nullptr) *rowsRead = 0;
  if (command == nullptr) return CS_FAIL;
  if (command->state == CtCommand::State::Canceled || command->rowsCanceled) return CS_CANCELED;
  BatchResult* result = currentResult(command);
  if (!hasColumns(result)) return usageMessage(command->connection, "The current result has no rows."), CS_FAIL;
  if (command->row >= result->rows.size()) return CS_END_DATA;
  // One row is read a call, and the position moves on before any value is written. A row that ends
  // in CS_ROW_FAIL is therefore not delivered again by the next call.
  const std::vector<zqdb::DbValue>& row = result->rows[command->row++];
  CS_RETCODE status = CS_SUCCEED;
  CtConnection* connection = command->connection;
  // The bounds and arrays are taken once: the writes through the bound
  // buffers could be anything to the compiler, which would read them again
  // for every value.
  const size_t count = std::min(command->bindings.size(), row.size());
  const CtBinding* bindings = command->bindings.data();
  const zqct::ResultColumn* columns = result->columns.data();
  const zqdb::DbValue* values = row.data();
  for (size_t i = 0; i < count; ++i) {
    const CtBinding& binding = bindings[i];
    if (binding.buffer == nullptr) continue;
    zqct::WriteOutcome outcome =
        zqct::writeValue(connection->context, columns[i], values[i], binding, command->scratch);
    if (outcome == zqct::WriteOutcome::Written) continue;
    const CS_INT item = static_cast<CS_INT>(i + 1);
    // One bad value does not stop the row: the columns after it are still written, each failing
    // column sends its own message, and the row counts as read.
    status = CS_ROW_FAIL;
    bool cut = outcome == zqct::WriteOutcome::Cut;
    clientMessage(connection->context, connection, kLayerApi, kOriginUser, kSeverityData,
                  cut ? kClientValueCut : kClientNotConverted,
                  "Column " + std::to_string(item) + (cut ? " was cut to fit its buffer." : " cannot be converted."));
  }
  if (rowsRead != nullptr) *rowsRead = 1;
  return status;
}

// With a null command this cancels every command of the connection by calling itself once for
// each. With a command given, the connection argument is not used.
CS_RETCODE ct_cancel(CtConnection* connection, CtCommand* command, CS_INT type) {
  if (command == nullptr) {
    if (connection == nullptr || type != CS_CANCEL_ALL) return CS_FAIL;
    for (auto& each : connection->commands) ct_cancel(nullptr, each.get(), CS_CANCEL_ALL);
    return CS_SUCCEED;
  }
  if (type == CS_CANCEL_CURRENT) {
    // Drops only the rest of the current result. ct_fetch answers CS_CANCELED until ct_results
    // moves to the next result and clears the flag.
    if (currentResult(command) != nullptr) command->rowsCanceled = true;
    return CS_SUCCEED;
  }
  if (type != CS_CANCEL_ALL) return CS_FAIL;
  // An idle command stays idle, so ct_results on it still reports that nothing is pending instead
  // of CS_CANCELED.
  if (command->state == CtCommand::State::Results || command->state == CtCommand::State::Set) {
    command->state = CtCommand::State::Canceled;
  }
  // The batch has already run in ct_send, so this throws away the results held here and does not
  // undo what its statements did.
  releaseResults(command);
  command->bindings.clear();
  command->current = -1;
  return CS_SUCCEED;
}
