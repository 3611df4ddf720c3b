// The database call interface of version 7 that the system's database
// classes and loaders are written against, over the embedded server.
//
// Conventions (as the callers expect them):
// - Every call returns 0 on success, else an error number, which is also left
//   in the return code of the data area the call worked on. The error-message
//   routine turns a number into its text.
// - Texts passed with length -1 are NUL-terminated; otherwise the length counts.
// - Binds are by reference: the value buffers are read when the statement
//   executes and written when a block returns, so they must live until then.
// - Placeholder names are matched without regard to letter case, with or
//   without their ':'.
// - A fresh (value-initialised, `OciLogon{}`) data area is an unused one. olog
//   / oopen attach server state to an area; ologof / oclose release it. Reset
//   an area only while it is not logged on or open.
// - Nothing is ever written past a buffer length the caller gives: a value
//   that does not fit is cut, its full length goes to the indicator and the
//   column return code becomes 1406.
#ifndef ZQ_PLATFORM_OCI_OCI_H_
#define ZQ_PLATFORM_OCI_OCI_H_

#include <cstdint>
#include <string>

// External data types of binds and defines.
enum OciExternalType : int {
  kExtVarchar2 = 1,  // text without terminator; the returned length tells its size
  kExtNumber = 2,    // not supported: use kExtInteger or kExtString
  kExtInteger = 3,   // signed integer of 1, 2, 4 or 8 bytes
  kExtFloat = 4,     // float (4 bytes) or double (8)
  kExtString = 5,    // NUL-terminated text
  kExtDate = 12,     // seven bytes: century+100, year+100, month, day, hour+1, minute+1, second+1
  kExtRaw = 23,      // bytes; the returned length tells their number
};

// Return codes the callers test.
enum OciReturnCode : int {
  kOciNoData = 1403,           // no (more) rows
  kOciNullFetched = 1405,      // a NULL fetched into a define without indicator
  kOciNotInSelectList = 1007,  // odescr past the last column
  kOciTruncated = 1406,
  kOciLogonDenied = 1017,
  kOciUniqueViolated = 1,
  kOciLockTimeout = 54,
  kOciDeadlock = 60,
};

constexpr int kOciErrorTextSize = 600;  // the callers' error-message buffer

struct OciLogonState;
struct OciCursorState;

// Logon data area.
struct OciLogon {
  int16_t returnCode;    // of the last call on this logon
  OciLogonState* state;  // made by olog, released by ologof
  // The server's text of a refused log-on, whole: it names the server's
  // file and says what to do, and a path alone may be hundreds of bytes.
  std::string refusal;
};

// Cursor data area.
struct OciCursor {
  int16_t returnCode;         // of the last call on this cursor
  uint32_t rowsProcessed;     // rows changed by DML, or fetched so far by a query
  uint16_t parseErrorOffset;  // offset of a parse fault in the statement text
  OciLogon* logon;            // the logon the cursor was opened on
  OciCursorState* state;      // made by oopen, released by oclose
};

// Host data area: room the interface may use for a logon; nothing in it is
// read by the callers.
struct OciHostArea {
  unsigned char bytes[256];
};

// Logs on with user, password and connect string (the server name). mode 0 is
// blocking; no other mode is known. Refused logons give 1017.
int olog(OciLogon* lda, OciHostArea* hda, const char* user, int userLength, const char* password, int passwordLength,
         const char* connect, int connectLength, uint32_t mode);
// Logs off; what was not committed is rolled back.
int ologof(OciLogon* lda);
// Writes the text of error code, ended by a line end, into buffer (at most
// bufferSize bytes, always NUL-terminated when bufferSize > 0); a text that
// does not fit is cut between UTF-8 letters and keeps its line end. Returns
// the whole text's length with its line end, the NUL left out: a result of
// bufferSize or more tells the caller the text was cut, and the size of a
// buffer that holds it whole.
int oerhms(OciLogon* lda, int code, char* buffer, int bufferSize);

// Opens a cursor on a logon. dbName, areaSize and user are accepted and not used.
int oopen(OciCursor* cursor, OciLogon* lda, const char* dbName, int dbNameLength, int areaSize, const char* user,
          int userLength);
int oclose(OciCursor* cursor);

// Parses a statement (SQL, COMMIT/ROLLBACK [WORK] or an anonymous block).
// With deferred set, a parse fault is reported by the next oexec instead.
// language is accepted (7 behaviour always). Earlier binds and defines go.
int oparse(OciCursor* cursor, const char* statement, int32_t length, int deferred, uint32_t language);

// Binds a scalar to a placeholder. indicator (may be null): -1 sends NULL;
// after a block, -1 tells a NULL came back (the buffer is then left as it was).
// format, formatLength and formatType are accepted and not used.
int obndrv(OciCursor* cursor, const char* name, int nameLength, void* value, int valueLength, int type, int scale,
           int16_t* indicator, const char* format, int formatLength, int formatType);

// Binds an array to a placeholder of a block: element i lies at
// value + i * valueLength, with indicators[i], lengths[i] (returned lengths,
// and the lengths sent for types 1 and 23) and returnCodes[i] (each may be
// null). maxElements 0 makes a scalar bind. currentElements (may be null)
// gives the rows sent and receives the rows returned.
int obndra(OciCursor* cursor, const char* name, int nameLength, void* value, int valueLength, int type, int scale,
           int16_t* indicators, uint16_t* lengths, uint16_t* returnCodes, uint32_t maxElements,
           uint32_t* currentElements, const char* format, int formatLength, int formatType);

// Defines the buffer of select-list position (from 1). A fetch of n rows
// writes row i at buffer + i * bufferLength and into indicator[i],
// returnedLength[i] and returnCode[i] (each may be null).
int odefin(OciCursor* cursor, int position, void* buffer, int bufferLength, int type, int scale, int16_t* indicator,
           const char* format, int formatLength, int formatType, uint16_t* returnedLength, uint16_t* returnCode);

// Describes select-list position (from 1); 1007 past the last column. Every
// out pointer may be null; nameLength is in/out (the buffer's size in, the
// name's length out; the name is cut to the buffer and not terminated).
int odescr(OciCursor* cursor, int position, int32_t* size, int16_t* type, char* name, int32_t* nameLength,
           int32_t* displaySize, int16_t* precision, int16_t* scale, int16_t* nullAllowed);

// Executes the parsed statement with its binds.
int oexec(OciCursor* cursor);
// Executes a query and fetches up to rows rows. cancel ends the query after
// the fetch; exact fails with 1422 when more rows exist (and 1403 when none).
int oexfet(OciCursor* cursor, uint32_t rows, int cancel, int exact);
// Fetches the next row into the defines; 1403 after the last.
int ofetch(OciCursor* cursor);

#endif  // ZQ_PLATFORM_OCI_OCI_H_
