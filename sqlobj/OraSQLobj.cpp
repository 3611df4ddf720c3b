/*
 * Runs SQL text on the one cursor of an Oracle session and leaves typed columns and rows in the
 * result. The calls that take text parse it first, while executeFor relies on a statement the
 * cursor has already parsed; both then go through run. There the order is fixed: execute, describe
 * the columns, define their buffers, fetch. Failures inside run collect in lastError_, and the
 * callers pass them on to the session or the owner.
 */
#include "sqlobj/OraSQLobj.h"

#include "sqlapi/DbmsSession.h"
#include "sqlobj/OraColumnType.h"
#include "sqlobj/OraRowFetcher.h"
#include "sqlobj/SQLobjOwner.h"

namespace {

constexpr int kColumnNameSize = 30;

}  // namespace

OraSQLobj::OraSQLobj() : SQLobjImpl("Generic SQLobj") {}

int OraSQLobj::executeChecked(DbmsSession* session, const char* sql) {
  if (session == nullptr) {
    result().clear();
    return kSQLobjNullSession;
  }
  return execute(session, sql);
}

int OraSQLobj::execute(DbmsSession* session, const char* sql) {
  // No execution may leave the rows of an earlier one to be read.
  result().clear();
  if (session == nullptr) return kSQLobjNullSession;
  auto* logon = static_cast<OraLogon*>(session->handle());
  if (logon == nullptr) return kSQLobjNotLoggedOn;
  if (sql == nullptr || *sql == '\0') return kSQLobjEmptyStatement;
  // Calls turned away by the checks above leave the session's earlier errors in place.
  session->clearErrors();
  setRowsProcessed(-1);
  // The -1 marks the text as NUL-terminated, and the 0 asks for an immediate parse, so a syntax
  // error surfaces here and not at oexec.
  if (oparse(logon->cursor, sql, -1, 0, 2) != 0) {
    session->setError(__FILE__, __LINE__);
    return kSQLobjDbmsError;
  }
  clearReturnValue();
  int status = run(logon);
  if (status < 0) {
    reportToSession(session, lastError_.code(), lastError_.message(), lastError_.originator(), lastError_.file(),
                    lastError_.line(), 0);
  }
  return status;
}

int OraSQLobj::executeFor(SQLobjOwner* owner) {
  result().clear();
  if (owner == nullptr) return kSQLobjNullSession;
  auto* logon = static_cast<OraLogon*>(owner->nativeHandle());
  if (logon == nullptr) return kSQLobjNotLoggedOn;
  owner->clearErrors();
  setRowsProcessed(-1);
  clearReturnValue();
  int status = run(logon);
  if (status < 0) {
    reportToOwner(owner, lastError_.code(), lastError_.message(), lastError_.originator(), lastError_.file(),
                  lastError_.line(), 0);
  }
  return status;
}

int OraSQLobj::run(OraLogon* logon) {
  if (oexec(logon->cursor) != 0) {
    lastError_.recordDbms(logon->lda, logon->cursor, __FILE__, __LINE__);
    return kSQLobjDbmsError;
  }
  result().clear();
  OraRowFetcher fetcher(logon, result(), lastError_);
  if (!describe(logon) || !fetcher.define() || !fetcher.fetchAll()) {
    result().clear();
    return kSQLobjDbmsError;
  }
  int processed = static_cast<int>(logon->cursor->rowsProcessed);
  setRowsProcessed(processed);
  // Two fetched rows give 2; an update of three rows fetches none and gives 3; a query that finds
  // nothing gives 0.
  return fetcher.rowsFetched() > 0 || processed < 1 ? fetcher.rowsFetched() : processed;
}

bool OraSQLobj::describe(OraLogon* logon) {
  OciCursor* cursor = logon->cursor;
  int count = 0;
  while (odescr(cursor, count + 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0) {
    ++count;
  }
  // Running past the last column is the expected end of the count. A statement without a select
  // list ends at the first probe, with count 0 and no columns.
  if (cursor->returnCode != kOciNotInSelectList) {
    lastError_.recordDbms(logon->lda, cursor, __FILE__, __LINE__);
    return false;
  }
  for (int position = 1; position <= count; ++position) {
    int32_t size = 0;
    int16_t type = 0;
    char name[kColumnNameSize + 1] = {};
    int32_t nameLength = kColumnNameSize;
    int32_t displaySize = 0;
    int16_t precision = 0;
    int16_t scale = 0;
    int16_t nullAllowed = 0;
    if (odescr(cursor, position, &size, &type, name, &nameLength, &displaySize, &precision, &scale, &nullAllowed) !=
        0) {
      lastError_.recordDbms(logon->lda, cursor, __FILE__, __LINE__);
      return false;
    }
    // A reported length outside 0 to 30 gives an empty name instead of a write past the buffer.
    name[nameLength >= 0 && nameLength <= kColumnNameSize ? nameLength : 0] = '\0';
    result().addColumn(name, oraColumnValueType(type), type, oraColumnSize(type, size));
  }
  return true;
}
