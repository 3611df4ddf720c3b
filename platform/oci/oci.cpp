// The call interface's entry points: argument checks and the data areas'
// fields; the work is done by OciCursorState and the server.
#include "platform/oci/oci.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/oci/OciCursorState.h"
#include "platform/oci/OciLogonState.h"
#include "tools/misc/Utf8Cut.h"

using zqdb::DbStatus;

namespace {

// Gives a view of the caller's text without copying it, so it lasts as long as the caller's
// memory. A null pointer gives an empty view and a negative length means the text ends at its NUL.
// Otherwise the length is an upper bound: "abc" followed by a NUL with length 8 gives three
// characters.
std::string_view textArgument(const char* text, int length) {
  if (text == nullptr) return std::string_view();
  if (length < 0) return std::string_view(text);
  return std::string_view(text, strnlen(text, static_cast<size_t>(length)));
}

// Ends each logon call: puts the code into the data area and keeps the text where oerhms will look
// for it. Success does not clear lastError, so an earlier error's text can still be asked for by
// its code.
int logonResult(OciLogon* lda, const DbStatus& status) {
  if (lda == nullptr) return status.code;
  lda->returnCode = static_cast<int16_t>(status.code);
  if (!status.ok() && lda->state != nullptr) lda->state->lastError = status;
  // Without a session there is nowhere else to keep the server's reason.
  if (lda->state == nullptr) {
    lda->refusal = status.text;
  } else {
    lda->refusal.clear();
  }
  return status.code;
}

// Does for cursor calls what logonResult does for logon calls. The text goes to the logon the
// cursor was opened on; a cursor that is closed or has lost its logon keeps the code alone.
int cursorResult(OciCursor* cursor, const DbStatus& status) {
  if (cursor == nullptr) return status.code;
  cursor->returnCode = static_cast<int16_t>(status.code);
  if (!status.ok() && cursor->state != nullptr && cursor->state->logon != nullptr) {
    cursor->state->logon->lastError = status;
  }
  return status.code;
}

bool isOpen(const OciCursor* cursor) { return cursor != nullptr && cursor->state != nullptr; }

// Gathers the caller's pointers into an element. No memory is read here and the type and width are
// not checked.
OciElement elementOf(void* value, int valueLength, int type, int16_t* indicator, uint16_t* length,
                     uint16_t* returnCode) {
  OciElement element;
  element.value = value;
  element.width = valueLength;
  element.type = type;
  element.indicator = indicator;
  element.length = length;
  element.returnCode = returnCode;
  return element;
}

}  // namespace

// The data area's state must be null or come from an earlier olog, since a non-null state is taken
// for a live logon and ended first. That happens before the mode is checked, so a call refused for
// its mode has ended the old logon too.
int olog(OciLogon* lda, OciHostArea*, const char* user, int userLength, const char* password, int passwordLength,
         const char* connect, int connectLength, uint32_t mode) {
  if (lda == nullptr) return zqdb::kNotLoggedOn;
  if (lda->state != nullptr) ologof(lda);
  if (mode != 0) return logonResult(lda, DbStatus::error(zqdb::kValueError, "only blocking mode is known"));
  std::unique_ptr<zqdb::DbConnection> connection;
  DbStatus status = zqdb::DbConnection::logon(textArgument(connect, connectLength), textArgument(user, userLength),
                                              textArgument(password, passwordLength), &connection);
  // The state is made after success alone. A refused logon leaves it null, which is how
  // logonResult knows to keep the server's text in refusal.
  if (status.ok()) {
    lda->state = new OciLogonState();
    lda->state->connection = std::move(connection);
  }
  return logonResult(lda, status);
}

// Statements are dropped while the connection still exists, and deleting the state then destroys
// the connection it owns. The cursor states themselves are not deleted here; each still has to be
// freed by oclose.
int ologof(OciLogon* lda) {
  if (lda == nullptr || lda->state == nullptr) return logonResult(lda, DbStatus::error(zqdb::kNotLoggedOn));
  // Cursors stay open but lose their session: their next call reports it.
  for (OciCursorState* cursor : lda->state->cursors) {
    cursor->statement.reset();
    cursor->logon = nullptr;
  }
  delete lda->state;
  lda->state = nullptr;
  return logonResult(lda, DbStatus::success());
}

// The server's own text is used when the code asked for is the one last recorded, otherwise the
// general text for that code. The result is the size of the whole message with its line end, even
// when less was copied, so a caller can tell that its buffer was too small.
int oerhms(OciLogon* lda, int code, char* buffer, int bufferSize) {
  if (buffer == nullptr || bufferSize <= 0) return 0;
  std::string text = zqdb::errorText(code);
  if (lda != nullptr && lda->state != nullptr && lda->state->lastError.code == code) {
    text = lda->state->lastError.text;
  } else if (lda != nullptr && lda->state == nullptr && lda->returnCode == code && !lda->refusal.empty()) {
    text = lda->refusal;
  }
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "ZQDB-%05d: ", code);
  text = prefix + text;
  // A text that does not fit is cut between letters, and keeps its line end
  // where there is room for one.
  const size_t room = static_cast<size_t>(bufferSize - 1);
  // One byte of room is held back for the line end. A buffer of 10 has room for 9, so at most 8
  // bytes of text are kept, then the line end and the NUL follow. A buffer of 1 gets the NUL
  // alone.
  const size_t kept = room == 0 ? 0 : Utf8CutLength(text, room - 1);
  std::memcpy(buffer, text.data(), kept);
  size_t length = kept;
  if (length < room) buffer[length++] = '\n';
  buffer[length] = '\0';
  return static_cast<int>(text.size() + 1);
}

// The cursor's state must be null or come from an earlier oopen, as an open cursor is closed
// first. Without a logon no state is made, and later calls then report that the cursor is not
// open.
int oopen(OciCursor* cursor, OciLogon* lda, const char*, int, int, const char*, int) {
  if (cursor == nullptr) return zqdb::kNoStatement;
  if (cursor->state != nullptr) oclose(cursor);
  cursor->logon = lda;
  cursor->rowsProcessed = 0;
  cursor->parseErrorOffset = 0;
  if (lda == nullptr || lda->state == nullptr) return cursorResult(cursor, DbStatus::error(zqdb::kNotLoggedOn));
  cursor->state = new OciCursorState();
  cursor->state->logon = lda->state;
  // Registered so that ologof can reach this cursor. The list does not own its entries, so oclose
  // has to take the pointer out before it deletes the state.
  lda->state->cursors.push_back(cursor->state);
  return cursorResult(cursor, DbStatus::success());
}

int oclose(OciCursor* cursor) {
  if (!isOpen(cursor)) return cursorResult(cursor, DbStatus::error(zqdb::kNoStatement, "cursor not open"));
  OciLogonState* logon = cursor->state->logon;
  // Done while the state still has its logon, because the statement goes back to the session for
  // reuse.
  cursor->state->releaseStatement();
  // After ologof the logon is null and its cursor list is gone, so there is nothing to remove the
  // cursor from.
  if (logon != nullptr) {
    auto& cursors = logon->cursors;
    cursors.erase(std::remove(cursors.begin(), cursors.end(), cursor->state), cursors.end());
  }
  delete cursor->state;
  cursor->state = nullptr;
  return cursorResult(cursor, DbStatus::success());
}

int oparse(OciCursor* cursor, const char* statement, int32_t length, int deferred, uint32_t) {
  if (!isOpen(cursor)) return cursorResult(cursor, DbStatus::error(zqdb::kNoStatement, "cursor not open"));
  cursor->rowsProcessed = 0;
  DbStatus status = cursor->state->parse(textArgument(statement, length), deferred != 0);
  // The field has 16 bits, so an error further into a long statement is reported at 65535 instead
  // of wrapping to a wrong place.
  cursor->parseErrorOffset = static_cast<uint16_t>(std::min(status.parseOffset, 65535));
  return cursorResult(cursor, status);
}

// Binds a single value by calling obndra with 0 elements and no length or return code pointers.
// Without a length, a kExtVarchar2 value is read up to its first NUL or the full width.
int obndrv(OciCursor* cursor, const char* name, int nameLength, void* value, int valueLength, int type, int,
           int16_t* indicator, const char*, int, int) {
  return obndra(cursor, name, nameLength, value, valueLength, type, -1, indicator, nullptr, nullptr, 0, nullptr,
                nullptr, -1, -1);
}

int obndra(OciCursor* cursor, const char* name, int nameLength, void* value, int valueLength, int type, int,
           int16_t* indicators, uint16_t* lengths, uint16_t* returnCodes, uint32_t maxElements,
           uint32_t* currentElements, const char*, int, int) {
  if (!isOpen(cursor)) return cursorResult(cursor, DbStatus::error(zqdb::kNoStatement, "cursor not open"));
  OciBind bind;
  bind.first = elementOf(value, valueLength, type, indicators, lengths, returnCodes);
  // A maximum of 0 means a single value, in which case currentElements is ignored even if the
  // caller gave one. The bind carries the caller's addresses and not the values, so the buffers
  // must still be there when the statement runs.
  bind.isArray = maxElements > 0;
  bind.maxElements = maxElements;
  bind.currentElements = bind.isArray ? currentElements : nullptr;
  return cursorResult(cursor, cursor->state->bind(textArgument(name, nameLength), bind));
}

// The buffer describes the first row's element. A fetch of several rows writes row i at i times
// bufferLength, so the buffer, indicator, length and return code must be arrays of at least as
// many rows as oexfet is asked for.
int odefin(OciCursor* cursor, int position, void* buffer, int bufferLength, int type, int, int16_t* indicator,
           const char*, int, int, uint16_t* returnedLength, uint16_t* returnCode) {
  if (!isOpen(cursor)) return cursorResult(cursor, DbStatus::error(zqdb::kNoStatement, "cursor not open"));
  OciDefine define;
  define.first = elementOf(buffer, bufferLength, type, indicator, returnedLength, returnCode);
  return cursorResult(cursor, cursor->state->define(position, define));
}

// Each output may be null and is then skipped. On failure none of them is changed.
int odescr(OciCursor* cursor, int position, int32_t* size, int16_t* type, char* name, int32_t* nameLength,
           int32_t* displaySize, int16_t* precision, int16_t* scale, int16_t* nullAllowed) {
  if (!isOpen(cursor)) return cursorResult(cursor, DbStatus::error(zqdb::kNoStatement, "cursor not open"));
  zqdb::DbColumn column;
  DbStatus status = cursor->state->describe(position, &column);
  if (!status.ok()) return cursorResult(cursor, status);
  if (size != nullptr) *size = column.size;
  if (type != nullptr) *type = static_cast<int16_t>(column.type);
  if (displaySize != nullptr) *displaySize = column.size;
  if (precision != nullptr) *precision = static_cast<int16_t>(column.precision);
  if (scale != nullptr) *scale = static_cast<int16_t>(column.scale);
  if (nullAllowed != nullptr) *nullAllowed = column.nullable ? 1 : 0;
  // *nameLength is the room on the way in and the bytes copied on the way out: a five-letter name
  // with room for 3 gives three letters and 3. No NUL is added, so the caller must go by the
  // returned length.
  if (nameLength != nullptr) {
    size_t room = name == nullptr || *nameLength < 0 ? 0 : static_cast<size_t>(*nameLength);
    size_t copied = std::min(room, column.name.size());
    if (copied > 0) std::memcpy(name, column.name.data(), copied);
    *nameLength = static_cast<int32_t>(copied);
  }
  return cursorResult(cursor, status);
}

int oexec(OciCursor* cursor) {
  if (!isOpen(cursor)) return cursorResult(cursor, DbStatus::error(zqdb::kNoStatement, "cursor not open"));
  uint32_t processed = 0;
  DbStatus status = cursor->state->execute(&processed);
  // Set even when the execute fails, from the count it gave back.
  cursor->rowsProcessed = processed;
  // A deferred parse reports its fault here, so its offset is passed on now. Without one, the
  // offset that oparse stored stays as it was.
  if (status.parseOffset > 0) cursor->parseErrorOffset = static_cast<uint16_t>(std::min(status.parseOffset, 65535));
  return cursorResult(cursor, status);
}

int oexfet(OciCursor* cursor, uint32_t rows, int cancel, int exact) {
  int rc = oexec(cursor);
  // oexec also checks that the cursor is open, so the state may be used below this line but not
  // above it.
  if (rc != 0) return rc;
  uint32_t fetched = 0;
  DbStatus status = cursor->state->fetch(rows, &fetched);
  cursor->rowsProcessed = cursor->state->rowsFetched;
  std::vector<zqdb::DbValue> further;
  // An exact fetch tries for one more row after the requested ones. If it comes, the query has too
  // many rows and the call fails, though the requested rows are already in the caller's buffers.
  // The extra row goes into a local and is not counted.
  if (status.ok() && exact != 0 && cursor->state->statement->fetch(&further).ok()) {
    status = DbStatus::error(zqdb::kExactFetchTooMany);
  }
  // Comes after the try for a further row, which still needs the statement's result, and is done
  // whether or not the fetch succeeded.
  if (cancel != 0 && cursor->state->statement != nullptr) cursor->state->statement->cancel();
  return cursorResult(cursor, status);
}

int ofetch(OciCursor* cursor) {
  if (!isOpen(cursor)) return cursorResult(cursor, DbStatus::error(zqdb::kNoStatement, "cursor not open"));
  uint32_t fetched = 0;
  DbStatus status = cursor->state->fetch(1, &fetched);
  // The count comes from the cursor's state, not from this call's own fetched, and is set on
  // failure as well.
  cursor->rowsProcessed = cursor->state->rowsFetched;
  return cursorResult(cursor, status);
}
