/*
 * Wraps the client library's context, connection and command calls and folds their status codes
 * into the few that callers test. Control runs from ctlInitContext through ctlAllocConnection and
 * ctlConnect to a command handle; ctlCommand and ctlSend then start a statement, ctlNextResult
 * steps through its results and ctlFetch through the rows of one result. ctlClose and then ctlExit
 * take this down again. The library itself calls ctlTrimConvert and the message handlers, once
 * ctlInitContext has installed them.
 */
#include "sqlsvr/CtlUtil.h"

#include <cstdio>
#include <cstring>

namespace {

// The response capability every connection of this back-end switches off.
constexpr CS_INT kResponseCapability = 34;
// A cancel the library could not complete yet.
constexpr CS_RETCODE kCancelTrouble = -213;

void complain(const char* text) { std::fprintf(stderr, "%s\n", text); }

bool isCharacterType(CS_INT datatype) {
  return datatype == CS_CHAR_TYPE || datatype == CS_LONGCHAR_TYPE || datatype == CS_VARCHAR_TYPE ||
         datatype == kCtlTrimmedChar;
}

// Text columns count as binary here, so ctlBindColumn asks for no closing NUL and takes the
// caller's length as given.
bool isBinaryType(CS_INT datatype) {
  return datatype == CS_BINARY_TYPE || datatype == CS_LONGBINARY_TYPE || datatype == CS_TEXT_TYPE ||
         datatype == CS_IMAGE_TYPE || datatype == CS_VARBINARY_TYPE;
}

bool isScaledType(CS_INT datatype) {
  return datatype == CS_REAL_TYPE || datatype == CS_FLOAT_TYPE || datatype == CS_MONEY_TYPE ||
         datatype == CS_MONEY4_TYPE || datatype == CS_NUMERIC_TYPE || datatype == CS_DECIMAL_TYPE;
}

}  // namespace

// The handlers go on the context before a connection exists, because a connection takes over its
// context's callbacks when it is allocated. Clean-up depends on how far set-up got: after a failed
// ct_init the context is just dropped, while later ct_exit must come first.
CS_RETCODE ctlInitContext(CtContext** context, CtClientMessageHandler clientHandler,
                          CtServerMessageHandler serverHandler) {
  CS_RETCODE status = cs_ctx_alloc(CS_VERSION_110, context);
  if (status != CS_SUCCEED) return complain("cs_ctx_alloc() failed"), status;
  status = ct_init(*context, CS_VERSION_110);
  if (status != CS_SUCCEED) {
    complain("ct_init() failed");
    cs_ctx_drop(*context);
    *context = nullptr;
    return status;
  }
  status = ct_callback(*context, nullptr, CS_SET, CS_CLIENTMSG_CB,
                       clientHandler != nullptr ? clientHandler : ctlDefaultClientMessage);
  if (status != CS_SUCCEED) {
    complain("ct_callback(clientmsg) failed");
  } else {
    status = ct_callback(*context, nullptr, CS_SET, CS_SERVERMSG_CB,
                         serverHandler != nullptr ? serverHandler : ctlDefaultServerMessage);
    if (status != CS_SUCCEED) {
      complain("ct_callback(servermsg) failed");
    } else {
      CS_INT io = CS_SYNC_IO;
      status = ct_config(*context, CS_SET, CS_NETIO, &io, CS_UNUSED, nullptr);
      if (status != CS_SUCCEED) complain("ct_config(netio) failed");
    }
  }
  status = cs_set_convert(*context, CS_SET, CS_CHAR_TYPE, kCtlTrimmedChar, ctlTrimConvert);
  if (status != CS_SUCCEED) {
    complain("cs_set_convert() failed");
    ct_exit(*context, CS_FORCE_EXIT);
    cs_ctx_drop(*context);
    *context = nullptr;
  }
  return status;
}

// A null property is skipped and keeps the library's default. When setting a property fails,
// *connection stays allocated and the caller still has to drop it.
CS_RETCODE ctlAllocConnection(CtContext* context, CtConnection** connection, const char* user, const char* password,
                              const char* appName) {
  CS_RETCODE status = ct_con_alloc(context, connection);
  if (status != CS_SUCCEED) return complain("ct_con_alloc failed"), status;
  struct Property {
    CS_INT id;
    const char* value;
    const char* failure;
  };
  const Property properties[] = {{CS_USERNAME, user, "ct_con_props(username) failed"},
                                 {CS_PASSWORD, password, "ct_con_props(password) failed"},
                                 {CS_APPNAME, appName, "ct_con_props(appname) failed"}};
  for (const Property& property : properties) {
    if (property.value == nullptr) continue;
    status = ct_con_props(*connection, CS_SET, property.id, const_cast<char*>(property.value), CS_NULLTERM, nullptr);
    if (status != CS_SUCCEED) return complain(property.failure), status;
  }
  return status;
}

// Gives no status, so the caller must test *command for null before using it.
void ctlConnect(CtConnection* connection, const char* server, CtCommand** command) {
  *command = nullptr;
  CS_INT off = 0;
  // Capabilities are negotiated at login, so this has to come before ct_connect.
  ct_capability(connection, CS_SET, CT_CAPABILITY_RESPONSE, kResponseCapability, &off);
  if (ct_connect(connection, server, server != nullptr ? CS_NULLTERM : 0) != CS_SUCCEED) return;
  if (ct_cmd_alloc(connection, command) != CS_SUCCEED) *command = nullptr;
}

CtConnection* ctlCommandConnection(CtCommand* command) {
  CtConnection* connection = nullptr;
  if (ct_cmd_props(command, CS_GET, CS_PARENT_HANDLE, &connection, sizeof connection, nullptr) != CS_SUCCEED) {
    return nullptr;
  }
  return connection;
}

CtContext* ctlCommandContext(CtCommand* command) {
  CtConnection* connection = ctlCommandConnection(command);
  CtContext* context = nullptr;
  if (connection == nullptr ||
      ct_con_props(connection, CS_GET, CS_PARENT_HANDLE, &context, sizeof context, nullptr) != CS_SUCCEED) {
    return nullptr;
  }
  return context;
}

// A state that cannot be read counts as dead.
int ctlConnectionDead(CtCommand* command) {
  CtConnection* connection = ctlCommandConnection(command);
  CS_INT state = 0;
  if (connection == nullptr ||
      ct_con_props(connection, CS_GET, CT_CONNECTION_STATE, &state, sizeof state, nullptr) != CS_SUCCEED) {
    return 1;
  }
  return state == kCtConnectionOpen ? 0 : 1;
}

CS_RETCODE ctlSend(CtCommand* command) {
  CS_RETCODE status = ct_send(command);
  return status == CS_CANCELED || status == CS_BUSY || status == CS_PENDING ? 0 : status;
}

CS_INT ctlColumnLength(CtCommand* command, CS_INT item) {
  CtDataFormat format{};
  return ct_describe(command, item, &format) == CS_SUCCEED ? format.maxlength : -1;
}

// ct_describe fills the format first, and the fields that depend on the caller's datatype are then
// overwritten. The buffer must stay valid until the last fetch, because ct_fetch writes each row
// into it.
int ctlBindColumn(CtCommand* command, CS_INT item, CS_INT datatype, CS_INT maxLength, void* buffer) {
  CtDataFormat format{};
  if (ct_describe(command, item, &format) != CS_SUCCEED) return 0;
  CS_INT described = format.maxlength;
  format.datatype = datatype;
  format.scale = CS_UNUSED;
  format.precision = CS_UNUSED;
  format.count = 1;
  format.locale = nullptr;
  format.format = CS_FMT_UNUSED;
  if (isCharacterType(datatype)) {
    format.format = CS_FMT_NULLTERM;
    // Without a given length, a column of 30 is bound with 31, the extra byte being for the NUL,
    // and the buffer must hold that many.
    format.maxlength = maxLength > 0 ? maxLength : described + 1;
  } else if (isBinaryType(datatype)) {
    format.maxlength = maxLength;
  } else if (isScaledType(datatype)) {
    format.maxlength = CS_UNUSED;
    // CS_SRC_VALUE takes scale and precision from the column itself, so the caller need not know
    // them.
    format.scale = CS_SRC_VALUE;
    format.precision = CS_SRC_VALUE;
  } else {
    format.maxlength = CS_UNUSED;
  }
  return ct_bind(command, item, &format, buffer, nullptr, nullptr) == CS_SUCCEED ? 1 : 0;
}

// The value -2 stays apart from -1, which the library gives when a command has no row count.
CS_INT ctlRowCount(CtCommand* command) {
  CS_INT rows = 0;
  return ct_res_info(command, CS_ROW_COUNT, &rows, sizeof rows, nullptr) == CS_SUCCEED ? rows : -2;
}

void ctlColumnCount(CtCommand* command, CS_INT* count) {
  if (ct_res_info(command, CS_NUMDATA, count, sizeof *count, nullptr) != CS_SUCCEED) *count = -1;
}

CS_RETCODE ctlCancel(CtCommand* command, CS_INT type) {
  CS_RETCODE status = ct_cancel(nullptr, command, type);
  if (status == kCancelTrouble || status == CS_BUSY || status == CS_PENDING) return 0;
  return status == CS_CANCELED ? 1 : status;
}

CS_RETCODE ctlCancelCurrent(CtCommand* command) { return ctlCancel(command, CS_CANCEL_CURRENT); }

CS_RETCODE ctlCancelAll(CtCommand* command) { return ctlCancel(command, CS_CANCEL_ALL); }

// The order matters: a command with results pending cannot be dropped, nor its connection closed
// normally. The connection handle stays allocated for ctlExit.
void ctlClose(CtConnection* connection, CtCommand* command) {
  ctlCancelAll(command);
  ct_cmd_drop(command);
  ct_close(connection, CS_UNUSED);
}

// Works from the inside out, since the library cannot drop a context that still has connections.
// The connection must be closed already.
int ctlExit(CtContext* context, CtConnection* connection) {
  ct_con_drop(connection);
  ct_exit(context, CS_FORCE_EXIT);
  cs_ctx_drop(context);
  return 1;
}

int ctlCommand(CtCommand* command, const char* text) {
  return ct_command(command, CS_LANG_CMD, text, CS_NULLTERM, CS_UNUSED) == CS_SUCCEED ? 1 : 0;
}

// Completion results give 1 with hasRows 0, so a caller goes on until the answer is no longer 1.
CS_RETCODE ctlNextResult(CtCommand* command, CS_INT* type, int* hasRows) {
  *type = CS_CMD_FAIL;
  *hasRows = 0;
  CS_RETCODE status = ct_results(command, type);
  if (status == CS_END_RESULTS || status == CS_CANCELED) return CS_END_RESULTS;
  if (status == CS_SUCCEED) {
    switch (*type) {
      case CS_ROW_RESULT:
      case CS_CURSOR_RESULT:
      case CS_PARAM_RESULT:
      case CS_STATUS_RESULT:
      case CS_COMPUTE_RESULT:
        *hasRows = 1;
        return 1;
      case CS_CMD_DONE:
      case CS_CMD_SUCCEED:
        return 1;
      default:
        break;
    }
  }
  // Results left pending would block the next command on this connection.
  ct_cancel(nullptr, command, CS_CANCEL_ALL);
  return 0;
}

CS_RETCODE ctlFetch(CtCommand* command) {
  CS_INT rows = 0;
  CS_RETCODE status = ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, &rows);
  if (status == CS_ROW_FAIL || status == CS_BUSY || status == CS_PENDING) return 0;
  return status == CS_CANCELED ? CS_END_DATA : status;
}

int ctlExecute(CtCommand* command, const char* text) {
  // Clears what an earlier command left unread, so that the new text can be sent.
  ctlCancelAll(command);
  ctlCommand(command, text);
  if (ctlSend(command) != CS_SUCCEED) return 0;
  CS_INT type = 0;
  int hasRows = 0;
  while (ctlNextResult(command, &type, &hasRows) == 1) {
    if (!hasRows) continue;
    // Rows must be read before ct_results can move on; nothing is bound, so their values are
    // discarded.
    while (ctlFetch(command) == CS_SUCCEED) {
    }
  }
  return 1;
}

// Copies first and trims afterwards. Five source bytes "AB" plus three blanks, with room for 10,
// end as "AB", a NUL and length 3. With room for 4, three bytes are copied and trimmed to the same
// text, yet the result is CS_EOVERFLOW, because the fit is judged before trimming.
CS_RETCODE ctlTrimConvert(CtContext*, CtDataFormat* sourceFormat, void* source, CtDataFormat* destinationFormat,
                          void* destination, CS_INT* destinationLength) {
  CS_INT n = sourceFormat->maxlength;
  CS_RETCODE result = CS_SUCCEED;
  // A value exactly as long as the maximum does not fit either, since the NUL needs a byte.
  if (destinationFormat->maxlength != CS_UNUSED && n >= destinationFormat->maxlength) {
    n = destinationFormat->maxlength - 1;
    result = CS_EOVERFLOW;
  }
  if (n < 0) n = 0;
  auto* text = static_cast<char*>(destination);
  std::memcpy(text, source, static_cast<size_t>(n));
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
  *destinationLength = n + 1;
  return result;
}

// The number packs four bytes, highest first: 0x01020304 prints as layer 1, origin 2, severity 3
// and number 4.
CS_RETCODE ctlDefaultClientMessage(CtContext*, CtConnection*, CtClientMessage* message) {
  CS_INT number = message->msgnumber;
  std::fprintf(stderr, "\nOpen Client Message:\n");
  std::fprintf(stderr, "Message number: LAYER = (%ld) ORIGIN = (%ld) ", static_cast<long>((number >> 24) & 0xff),
               static_cast<long>((number >> 16) & 0xff));
  std::fprintf(stderr, "SEVERITY = (%ld) NUMBER = (%ld)\n", static_cast<long>((number >> 8) & 0xff),
               static_cast<long>(number & 0xff));
  std::fprintf(stderr, "Message String: %s\n", ctWholeMessage(*message));
  if (message->osstringlen > 0) std::fprintf(stderr, "Operating System Error: %s\n", message->osstring);
  std::fflush(stderr);
  return CS_SUCCEED;
}

CS_RETCODE ctlDefaultServerMessage(CtContext*, CtConnection*, CtServerMessage* message) {
  // Severity 10 marks informational messages, such as a change of database, which would clutter
  // the error output.
  if (message->severity == 10) return CS_SUCCEED;
  std::fprintf(stderr, "\nServer message:\n");
  std::fprintf(stderr, "Message number: %ld, Severity %ld, ", static_cast<long>(message->msgnumber),
               static_cast<long>(message->severity));
  std::fprintf(stderr, "State %ld, Line %ld\n", static_cast<long>(message->state), static_cast<long>(message->line));
  if (message->svrnlen > 0) std::fprintf(stderr, "Server '%s'\n", message->svrname);
  if (message->proclen > 0) std::fprintf(stderr, " Procedure '%s'\n", message->proc);
  std::fprintf(stderr, "Message String: %s\n", message->text);
  std::fflush(stderr);
  return CS_SUCCEED;
}
