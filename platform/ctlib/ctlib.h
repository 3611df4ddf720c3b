// The client library of the second database back-end, over the embedded
// server: contexts, connections and commands, their properties, the results
// of a language command, message callbacks and a conversion hook.
//
// A command's text is a batch of the server's batch language. The server
// reads these statements, one after another, with or without line ends or
// semicolons between them (it splits on keywords):
//   declare @v int | char(n) | varchar(n) | datetime | binary(n) | varbinary(n) [, @w ...]
//   select @v = literal [, @w = literal]      literal: 12, -3, "text" ("" for a quote),
//                                              'text', NULL, 0x0a1b, "2024-01-31 13:45:00"
//   execute|exec NAME [arg, arg, ...]         arg: a literal, @v, or @v OUTPUT
//   begin|commit|rollback tran[saction] [name]
//   use DATABASE
//   select / insert / update / delete / create / alter / drop ...   (the server's SQL, as is)
// Outside a transaction each batch commits itself when it ends; inside one
// (begin ... commit) nothing is committed before the outermost commit.
//
// Results in server order, read with ct_results:
//   a SQL query:     CS_ROW_RESULT, then CS_CMD_DONE (its row count)
//   other SQL, use, transaction commands: CS_CMD_SUCCEED (changed rows)
//   execute:         CS_ROW_RESULT per result set of the procedure, then
//                    CS_PARAM_RESULT (one row: the OUTPUT variables in argument
//                    order) when there are any, CS_STATUS_RESULT (the
//                    procedure's status), then CS_CMD_DONE
//   a failed statement: CS_CMD_FAIL; the batch goes on with the next one
//   a batch the server cannot read: nothing of it runs, one CS_CMD_FAIL
// then CS_END_RESULTS. Server messages reach the server-message callback as
// ct_results reaches the statement that made them; client messages reach the
// client-message callback during the call that fails.
//
// Procedures are those of the server's procedure name space
// (zqdb::RoutineRegistry::addProcedure); their arguments go by position.
//
// Server settings (zqdbadmin set-setting) read by this layer:
//   DATABASE_NAMES   names that `use` accepts beside the server's own name
//                    (its file name without ".db"), separated by blanks or commas
//   MAX_PACKET_SIZE  the largest packet size the server accepts at log-on
// A null or empty server name at connect is the server named by the
// environment variable ZQ_DEFAULT_DBSERVER, or "default" when it is unset.
//
// Nothing is written past a bound buffer's maximum length. Handles are
// freed only by their drop calls (a context's drop also frees what it holds).
#ifndef ZQ_PLATFORM_CTLIB_CTLIB_H_
#define ZQ_PLATFORM_CTLIB_CTLIB_H_

#include <cstdint>

using CS_INT = int32_t;
using CS_RETCODE = int32_t;

struct CtContext;
struct CtConnection;
struct CtCommand;

// Return codes.
enum : CS_RETCODE {
  CS_SUCCEED = 1,
  CS_FAIL = 0,
  CS_PENDING = -2,
  CS_BUSY = -4,
  CS_CANCELED = -202,
  CS_ROW_FAIL = -203,
  CS_END_DATA = -204,
  CS_END_RESULTS = -205,
  CS_EOVERFLOW = -113,  // a conversion had to cut its result
};

// Actions, lengths and options.
enum : CS_INT {
  CS_UNUSED = -7777,
  CS_NULLTERM = -7,
  CS_GET = 3301,
  CS_SET = 3302,
  CS_VERSION_110 = 1100,
  CS_FORCE_EXIT = 300,
  CS_LANG_CMD = 148,
  CS_CANCEL_CURRENT = 6000,
  CS_CANCEL_ALL = 6001,
  CS_FMT_UNUSED = 0,
  CS_FMT_NULLTERM = 1,
  CS_SRC_VALUE = -2562,  // scale and precision taken from the source value
};

// Callback kinds.
enum : CS_INT {
  CS_SERVERMSG_CB = 2,
  CS_CLIENTMSG_CB = 3,
};

// Context configuration.
enum : CS_INT {
  CS_NETIO = 9110,
  CS_SYNC_IO = 8111,
};

// Connection and command properties.
enum : CS_INT {
  CS_USERNAME = 9100,
  CS_PASSWORD = 9101,
  CS_APPNAME = 9102,
  CS_PACKETSIZE = 9107,        // CS_INT bytes
  CS_USERDATA = 9108,          // up to kCtUserDataSize bytes of the caller's
  CS_PARENT_HANDLE = 9130,     // the owning context (of a connection) or connection (of a command)
  CT_CONNECTION_STATE = 9143,  // CS_INT: kCtConnectionOpen while logged on
  CT_CURRENT_DATABASE = 9144,  // text: the database `use` made current
};
constexpr CS_INT kCtConnectionOpen = 1;
constexpr CS_INT kCtUserDataSize = 256;

// Capabilities (accepted and not acted on: every connection answers as one
// with the responses the caller asks for).
enum : CS_INT {
  CT_CAPABILITY_RESPONSE = 2,
};

// Result types.
enum : CS_INT {
  CS_ROW_RESULT = 4040,
  CS_CURSOR_RESULT = 4041,
  CS_PARAM_RESULT = 4042,
  CS_STATUS_RESULT = 4043,
  CS_MSG_RESULT = 4044,
  CS_COMPUTE_RESULT = 4045,
  CS_CMD_DONE = 4046,
  CS_CMD_SUCCEED = 4047,
  CS_CMD_FAIL = 4048,
};

// Result information.
enum : CS_INT {
  CS_ROW_COUNT = 800,
  CS_NUMDATA = 803,
};

// Datatypes.
enum : CS_INT {
  CS_CHAR_TYPE = 0,
  CS_BINARY_TYPE = 1,
  CS_LONGCHAR_TYPE = 2,
  CS_LONGBINARY_TYPE = 3,
  CS_TEXT_TYPE = 4,
  CS_IMAGE_TYPE = 5,
  CS_TINYINT_TYPE = 6,
  CS_SMALLINT_TYPE = 7,
  CS_INT_TYPE = 8,
  CS_REAL_TYPE = 9,
  CS_FLOAT_TYPE = 10,
  CS_BIT_TYPE = 11,
  CS_DATETIME_TYPE = 12,
  CS_DATETIME4_TYPE = 13,
  CS_MONEY_TYPE = 14,
  CS_MONEY4_TYPE = 15,
  CS_NUMERIC_TYPE = 16,
  CS_DECIMAL_TYPE = 17,
  CS_VARCHAR_TYPE = 18,
  CS_VARBINARY_TYPE = 19,
  CS_USER_TYPE = 100,  // datatypes from here on are the caller's, served by cs_set_convert
};

// Describes a column (ct_describe) and says how to bind it (ct_bind).
struct CtDataFormat {
  char name[132];
  CS_INT namelen;
  CS_INT datatype;
  CS_INT format;     // CS_FMT_NULLTERM: character data gets a terminating NUL
  CS_INT maxlength;  // bytes of the bound buffer
  CS_INT scale;
  CS_INT precision;
  CS_INT status;  // kCtColumnNullable when the column may be NULL
  CS_INT count;   // rows per fetch: 1
  CS_INT usertype;
  void* locale;
};
constexpr CS_INT kCtColumnNullable = 0x20;

// A date and time: days since 1900-01-01 and milliseconds since midnight.
struct CtDateTime {
  int32_t days;
  int32_t milliseconds;
};
// The short form: days since 1900-01-01 and minutes since midnight.
struct CtDateTime4 {
  uint16_t days;
  uint16_t minutes;
};

// The parts of a date (cs_dt_crack); months count from 0.
struct CtDateRec {
  CS_INT year;
  CS_INT month;
  CS_INT dayofmonth;
  CS_INT dayofyear;  // from 1
  CS_INT weekday;    // 0 Sunday
  CS_INT hour;
  CS_INT minute;
  CS_INT second;
  CS_INT millisecond;
};

constexpr int kCtMessageTextSize = 1024;
constexpr int kCtNameSize = 256;

// The message number of a client message holds four bytes: layer, origin,
// severity and number, from the highest byte to the lowest.
struct CtClientMessage {
  CS_INT severity;
  CS_INT msgnumber;
  char msgstring[kCtMessageTextSize];
  CS_INT msgstringlen;
  CS_INT osnumber;
  char osstring[kCtMessageTextSize];
  CS_INT osstringlen;
  // The message's whole text while the handler runs, when msgstring holds
  // only its start (cut between UTF-8 letters to fit); else null. A
  // refusal that names a long path is read whole here.
  const char* wholeText;
};

// The text of a client message, whole.
inline const char* ctWholeMessage(const CtClientMessage& message) {
  return message.wholeText != nullptr ? message.wholeText : message.msgstring;
}

struct CtServerMessage {
  CS_INT msgnumber;
  CS_INT state;
  CS_INT severity;
  char text[kCtMessageTextSize];
  CS_INT textlen;
  char svrname[kCtNameSize];
  CS_INT svrnlen;
  char proc[kCtNameSize];
  CS_INT proclen;
  CS_INT line;
};

using CtClientMessageHandler = CS_RETCODE (*)(CtContext*, CtConnection*, CtClientMessage*);
using CtServerMessageHandler = CS_RETCODE (*)(CtContext*, CtConnection*, CtServerMessage*);
// Converts one value from a source datatype to a destination datatype;
// destlen receives the bytes written. CS_SUCCEED, or another code when the
// value could not be converted whole.
using CtConvertFunction = CS_RETCODE (*)(CtContext*, CtDataFormat* srcfmt, void* src, CtDataFormat* destfmt, void* dest,
                                         CS_INT* destlen);

// Contexts.
CS_RETCODE cs_ctx_alloc(CS_INT version, CtContext** context);
CS_RETCODE cs_ctx_drop(CtContext* context);
CS_RETCODE ct_init(CtContext* context, CS_INT version);
// Ends the library's use of the context; CS_FORCE_EXIT closes its open
// connections first (without it, open connections make the call fail).
CS_RETCODE ct_exit(CtContext* context, CS_INT option);
CS_RETCODE ct_config(CtContext* context, CS_INT action, CS_INT property, void* buffer, CS_INT buflen, CS_INT* outlen);
// Installs a message handler on the connection, or (connection null) on the
// context for the connections allocated after it. Only CS_SET.
CS_RETCODE ct_callback(CtContext* context, CtConnection* connection, CS_INT action, CS_INT type,
                       CtClientMessageHandler handler);
CS_RETCODE ct_callback(CtContext* context, CtConnection* connection, CS_INT action, CS_INT type,
                       CtServerMessageHandler handler);
// Installs the conversion from srctype to desttype used when a column is
// bound as desttype. Character source types share the one of CS_CHAR_TYPE.
CS_RETCODE cs_set_convert(CtContext* context, CS_INT action, CS_INT srctype, CS_INT desttype, CtConvertFunction func);
// The parts of a CS_DATETIME_TYPE or CS_DATETIME4_TYPE value.
CS_RETCODE cs_dt_crack(CtContext* context, CS_INT datetype, void* dateval, CtDateRec* daterec);

// Connections.
CS_RETCODE ct_con_alloc(CtContext* context, CtConnection** connection);
CS_RETCODE ct_con_drop(CtConnection* connection);
CS_RETCODE ct_con_props(CtConnection* connection, CS_INT action, CS_INT property, void* buffer, CS_INT buflen,
                        CS_INT* outlen);
CS_RETCODE ct_capability(CtConnection* connection, CS_INT action, CS_INT type, CS_INT capability, void* value);
// Logs on with the connection's user name and password at its packet size.
CS_RETCODE ct_connect(CtConnection* connection, const char* server, CS_INT length);
CS_RETCODE ct_close(CtConnection* connection, CS_INT option);

// Commands.
CS_RETCODE ct_cmd_alloc(CtConnection* connection, CtCommand** command);
CS_RETCODE ct_cmd_drop(CtCommand* command);
CS_RETCODE ct_cmd_props(CtCommand* command, CS_INT action, CS_INT property, void* buffer, CS_INT buflen,
                        CS_INT* outlen);
// Sets the batch text; refused while results of an earlier one are pending.
CS_RETCODE ct_command(CtCommand* command, CS_INT type, const char* buffer, CS_INT buflen, CS_INT option);
// Runs the batch on the server; its results wait for ct_results.
CS_RETCODE ct_send(CtCommand* command);
CS_RETCODE ct_results(CtCommand* command, CS_INT* resultType);
CS_RETCODE ct_res_info(CtCommand* command, CS_INT type, void* buffer, CS_INT buflen, CS_INT* outlen);
CS_RETCODE ct_describe(CtCommand* command, CS_INT item, CtDataFormat* format);
// Binds column item (from 1) of the current result: every fetch writes the
// value converted to format->datatype into buffer (at most maxlength bytes),
// its length into copied and -1 (NULL), 0 or its full length (cut) into
// indicator; copied and indicator may be null. A NULL writes an empty text
// into a terminated character buffer and leaves other buffers as they were.
// A fixed-size datatype (int, real, float, the date forms) needs a
// maxlength of at least its size, or CS_UNUSED for a buffer of exactly
// that size; a shorter one is refused (CS_FAIL and a client message).
CS_RETCODE ct_bind(CtCommand* command, CS_INT item, CtDataFormat* format, void* buffer, CS_INT* copied,
                   int16_t* indicator);
// The next row into the bound buffers: CS_SUCCEED; CS_ROW_FAIL when a value
// had to be cut (what fits is written); CS_END_DATA after the last row;
// CS_CANCELED once the current result was cancelled.
CS_RETCODE ct_fetch(CtCommand* command, CS_INT type, CS_INT offset, CS_INT option, CS_INT* rowsRead);
// CS_CANCEL_CURRENT drops the rest of the current result, CS_CANCEL_ALL
// every pending result of the command (or, command null, of each command of
// the connection).
CS_RETCODE ct_cancel(CtConnection* connection, CtCommand* command, CS_INT type);

#endif  // ZQ_PLATFORM_CTLIB_CTLIB_H_
