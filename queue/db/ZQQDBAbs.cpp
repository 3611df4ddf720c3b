/*
 * Gives row classes a statement buffer, a statement object and the shared steps around them. SQL
 * is formatted into the buffer, run() executes it on the borrowed session, and static readers turn
 * result columns into plain values. A flag left by the latest formatting ties the steps together:
 * while it is false, run() answers -1 without executing and record() adds nothing. The result
 * helpers then turn row counts into the answers that the row classes return.
 */
#include "queue/db/ZQQDBAbs.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "sqlapi/DbmsSession.h"
#include "sqlobj/SQLobj.h"
#include "sqlobj/SqlLiteral.h"
#include "sqlobj/StoredProc.h"
#include "tools/error/ZQOutOfMemory.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

constexpr int kStatementBufferSize = 1024;

}  // namespace

void zqqRequireSession(const char* procedure, bool holds, const char* text, const char* file, int line) {
  if (holds) return;
  ZQDomainError violation(procedure, nullptr);
  zqStopOnViolation(violation, ZQAssertionViolation::kPrecondition, text, file, line);
}

ZQQDBAbs::ZQQDBAbs(DbmsSession* session)
    : myQueID(-1),
      mySession(session),
      mySQLobj(nullptr),
      myStoredProc(nullptr),
      mySQLbuf(nullptr),
      mySQLbufSize(kStatementBufferSize),
      myStatementFits(true) {
  // Must come before the SQLobj is made, because mySession->dbmsType() dereferences the session.
  ZQQDB_SESSION_PRECONDITION("ZQQDBAbs::ZQQDBAbs", sessionOk(), "mySession && mySession->Ok()");
  mySQLbuf = new (std::nothrow) char[mySQLbufSize];
  if (mySQLbuf == nullptr) {
    reportOutOfMemory("ZQQDBAbs::ZQQDBAbs new char[mySQLbufSize]");
  } else {
    mySQLbuf[0] = '\0';
  }
  mySQLobj = new (std::nothrow) SQLobj(mySession->dbmsType());
  if (mySQLobj == nullptr) {
    reportOutOfMemory("ZQQDBAbs::ZQQDBAbs new SQLobj");
  }
}

// Delegation allocates a fresh buffer of the same fixed size, so copying mySQLbufSize bytes stays
// within both buffers. The unnamed int only sets this constructor apart from the deleted copy
// constructor.
ZQQDBAbs::ZQQDBAbs(const ZQQDBAbs& other, int) : ZQQDBAbs(other.mySession) {
  myQueID = other.myQueID;
  if (mySQLbuf != nullptr && other.mySQLbuf != nullptr) std::memcpy(mySQLbuf, other.mySQLbuf, mySQLbufSize);
}

// The session is borrowed and must not be deleted here.
ZQQDBAbs::~ZQQDBAbs() {
  delete[] mySQLbuf;
  delete mySQLobj;
  delete myStoredProc;
}

bool ZQQDBAbs::newStoredProc(const char* name, int argumentCount, int dbmsType) {
  // The old call goes first, so after a failed allocation the pointer is null and the previous
  // call is gone too.
  delete myStoredProc;
  myStoredProc = new (std::nothrow) StoredProc(name, argumentCount, dbmsType);
  if (myStoredProc == nullptr) {
    reportOutOfMemory("ZQQDBAbs::ZQQDBAbs new StoredProc");
  }
  return myStoredProc != nullptr;
}

bool ZQQDBAbs::sessionOk() const { return mySession != nullptr && mySession->ok() != 0; }

bool ZQQDBAbs::vformat(const char* source, int line, const char* pattern, va_list args) {
  // Cleared up front so that both early returns leave run() blocked.
  myStatementFits = false;
  if (mySQLbuf == nullptr) {
    mySession->setError("-5", "No statement buffer", source, source, line, 0);
    return false;
  }
  int length = std::vsnprintf(mySQLbuf, mySQLbufSize, pattern, args);
  // vsnprintf returns the length without the NUL: with 1024 bytes, 1023 characters fit and 1024
  // are refused.
  if (length < 0 || length >= mySQLbufSize) {
    // A cut statement could still run and do something else: send none.
    mySQLbuf[0] = '\0';
    mySession->setError("-5", "Statement longer than the statement buffer", source, source, line, 0);
    return false;
  }
  myStatementFits = true;
  return true;
}

bool ZQQDBAbs::format(const char* source, int line, const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  bool fits = vformat(source, line, pattern, args);
  va_end(args);
  return fits;
}

int ZQQDBAbs::run() {
  if (!myStatementFits || mySQLobj == nullptr) return -1;
  return mySQLobj->execute(mySession, mySQLbuf);
}

int ZQQDBAbs::runFormatted(const char* source, int line, const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  bool fits = vformat(source, line, pattern, args);
  va_end(args);
  return fits ? run() : -1;
}

void ZQQDBAbs::record(const char* source, int line) {
  // When formatting failed, vformat has already put its own error on the session and no statement
  // ran, so there is no database error to add.
  if (myStatementFits) mySession->setError(source, line);
}

void ZQQDBAbs::clearSessionErrors() { mySession->clearErrors(); }

SQLrow* ZQQDBAbs::resultRow(int i) const { return mySQLobj == nullptr ? nullptr : mySQLobj->GetRow(i); }

bool ZQQDBAbs::readInt(SQLrow* row, int column, int& out) {
  const SQLvalue* value = row == nullptr ? nullptr : row->value(column);
  return value != nullptr && value->getInt(out) == 1;
}

bool ZQQDBAbs::readText(SQLrow* row, int column, int width, ZQString& out) {
  const SQLvalue* value = row == nullptr ? nullptr : row->value(column);
  if (value == nullptr) return false;
  // One byte wider than the column, then cut to the width: a longer stored
  // text never runs past the buffer and always ends in a NUL.
  char buffer[300];
  // The widest column accepted is 299, which needs all 300 bytes with its NUL; 300 is refused.
  if (width < 0 || width + 1 > static_cast<int>(sizeof buffer)) return false;
  std::memset(buffer, 0, sizeof buffer);
  if (value->getString(buffer, width + 1) != 1) return false;
  buffer[width] = '\0';
  out = buffer;
  return true;
}

void ZQQDBAbs::emptyRows(ZQLinkList& rows, int rowsShared) {
  if (rowsShared == 0) {
    // The list yields untyped pointers, so an owning list may hold only ZQQDBAbs rows; the virtual
    // destructor then frees the derived parts.
    for (void* item = rows.removeFirst(); item != nullptr; item = rows.removeFirst()) {
      delete static_cast<ZQQDBAbs*>(item);
    }
  }
  rows.removeAll();
}

ZQString ZQQDBAbs::sqlText(const char* text) {
  std::string literal;
  appendSqlString(literal, text == nullptr ? "" : text);
  return ZQString(literal.c_str());
}

void ZQQDBAbs::reportOutOfMemory(const char* text) {
  ZQOutOfMemory error(text, text);
  error.report();
}

int ZQQDBAbs::runDeleteTable(const char* statement, const char* source, int line) {
  // Passing the statement through "%s" keeps a percent sign in it from being read as a conversion.
  int n = runFormatted(source, line, "%s", statement);
  // Zero rows also counts as success, so emptying an already empty table answers 1.
  if (n >= 0) return 1;
  record(source, line);
  return 0;
}

int ZQQDBAbs::readCount(int n, int& count, const char* source, int line) {
  if (n < 0) {
    record(source, line);
    return 0;
  }
  // Reading into a local leaves the caller's count unchanged unless the answer is 1.
  int value = 0;
  if (n == 0) return -1;
  if (!readInt(resultRow(0), 0, value)) {
    record(source, line);
    return -1;
  }
  count = value;
  return 1;
}
