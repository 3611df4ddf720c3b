// A thin layer of free functions over the client library that the second
// back-end's session and statements call instead of the raw calls: set-up,
// connect, properties, send, result and fetch steps with their status
// mapping, cancel, close and exit, the character conversion that cuts
// trailing blanks, and two default message handlers. None keeps state; each
// works on handles its caller owns. Set-up failures are written to standard
// error, one line each.
#ifndef ZQ_SQLSVR_CTLUTIL_H_
#define ZQ_SQLSVR_CTLUTIL_H_

#include "platform/ctlib/ctlib.h"

// The caller's datatype under which character data arrives through
// ctlTrimConvert: without trailing blanks, NUL-terminated.
constexpr CS_INT kCtlTrimmedChar = 101;

// Makes the context, starts the library on it, installs the two message
// handlers (the default ones for null), synchronous network I/O and the
// trimming conversion. The status of the last call; a failed conversion
// set-up also ends and drops the context (null again).
CS_RETCODE ctlInitContext(CtContext** context, CtClientMessageHandler clientHandler,
                          CtServerMessageHandler serverHandler);
// Allocates a connection and sets each of the texts that is not null.
CS_RETCODE ctlAllocConnection(CtContext* context, CtConnection** connection, const char* user, const char* password,
                              const char* appName);
// Logs on (a null server is the library's default server) and allocates the
// command handle; *command stays null when either fails.
void ctlConnect(CtConnection* connection, const char* server, CtCommand** command);
// The command's connection, and that connection's context; null when not known.
CtConnection* ctlCommandConnection(CtCommand* command);
CtContext* ctlCommandContext(CtCommand* command);
// 0 while the command's connection is logged on, else 1.
int ctlConnectionDead(CtCommand* command);
// ct_send; cancelled, busy and pending become 0.
CS_RETCODE ctlSend(CtCommand* command);
// The maximum length of column item of the current result, or -1.
CS_INT ctlColumnLength(CtCommand* command, CS_INT item);
// Binds column item as datatype into buffer (see the .cpp for the lengths
// and formats per datatype); 1 bound, 0 not.
int ctlBindColumn(CtCommand* command, CS_INT item, CS_INT datatype, CS_INT maxLength, void* buffer);
// The server's row count of the last command, or -2 when it cannot be read.
CS_INT ctlRowCount(CtCommand* command);
// *count = the columns of the current result, or -1.
void ctlColumnCount(CtCommand* command, CS_INT* count);
// ct_cancel: cancelled becomes 1; busy, pending and -213 become 0.
CS_RETCODE ctlCancel(CtCommand* command, CS_INT type);
CS_RETCODE ctlCancelCurrent(CtCommand* command);
CS_RETCODE ctlCancelAll(CtCommand* command);
// Cancels everything, drops the command and closes the connection.
void ctlClose(CtConnection* connection, CtCommand* command);
// Drops the connection, ends the library on the context and drops it; 1.
int ctlExit(CtContext* context, CtConnection* connection);
// Sets a language command; 1 set, 0 failed or busy.
int ctlCommand(CtCommand* command, const char* text);
// The next result: 1 with its type (hasRows 1 for results with rows),
// CS_END_RESULTS at the end (also after a cancel); 0 for a failed command,
// a message result or any failure, after cancelling everything pending.
CS_RETCODE ctlNextResult(CtCommand* command, CS_INT* type, int* hasRows);
// ct_fetch: a failed row, busy and pending become 0, cancelled the end of data.
CS_RETCODE ctlFetch(CtCommand* command);
// Sends the text unchanged as one language command and reads every result
// to the end; 1 when it was sent (the results' own failures do not count).
int ctlExecute(CtCommand* command, const char* text);
// The conversion of kCtlTrimmedChar: the value without trailing blanks and
// a NUL; an all-blank value becomes the empty text (length 1). A value that
// does not fit keeps maximum - 1 bytes and gives CS_EOVERFLOW.
CS_RETCODE ctlTrimConvert(CtContext* context, CtDataFormat* sourceFormat, void* source, CtDataFormat* destinationFormat,
                          void* destination, CS_INT* destinationLength);
// Print a message to standard error (the server one ignores severity 10); 1.
CS_RETCODE ctlDefaultClientMessage(CtContext* context, CtConnection* connection, CtClientMessage* message);
CS_RETCODE ctlDefaultServerMessage(CtContext* context, CtConnection* connection, CtServerMessage* message);

#endif  // ZQ_SQLSVR_CTLUTIL_H_
