// ZQQDBAbs: the common part of the queue tables' row classes. A row object
// holds one row of its table in memory; each operation formats one fixed
// statement into the object's own buffer and runs it on the session's
// cursor, inside the session's current transaction. No row class commits or
// rolls back.
#ifndef ZQ_QUEUE_DB_ZQQDBABS_H_
#define ZQ_QUEUE_DB_ZQQDBABS_H_

#include <cstdarg>
#include <new>

#include "tools/misc/ZQString.h"
#include "tools/templates/ZQLinkList.h"

class DbmsSession;
class SQLobj;
class SQLrow;
class StoredProc;

// Control types of ZQQ_CNTL: the put, get and archive positions of a section.
enum ZQQCntlType : int {
  ZQQ_CNTL_TYPE_PUT = 1,
  ZQQ_CNTL_TYPE_GET = 2,
  ZQQ_CNTL_TYPE_ARCH = 3,
};

class ZQQDBAbs {
 public:
  explicit ZQQDBAbs(DbmsSession* session);
  ZQQDBAbs(const ZQQDBAbs&) = delete;
  ZQQDBAbs& operator=(const ZQQDBAbs&) = delete;
  virtual ~ZQQDBAbs();

  // Replaces the object's stored-procedure call by a new one; false when
  // none could be made.
  virtual bool newStoredProc(const char* name, int argumentCount, int dbmsType);
  virtual int select() = 0;
  virtual int insertRow() = 0;
  virtual int deleteRow() = 0;
  virtual int updateRow() = 0;
  virtual int deleteTable() = 0;

  int queID() const { return myQueID; }

  // Column readers of a result row: an integer column (NULL reads as 0),
  // false when the column is not an integer; a text column cut to `width`
  // characters, false when the row has no such column.
  static bool readInt(SQLrow* row, int column, int& out);
  static bool readText(SQLrow* row, int column, int width, ZQString& out);

  StoredProc* storedProc() const { return myStoredProc; }

  // QUE_ID; -1 until known. The queue and section logic set the column
  // fields of any row object directly.
  int myQueID;

 protected:
  // Copies the session, queue id and statement buffer of another row; the
  // copy gets a statement object of its own and no stored procedure.
  ZQQDBAbs(const ZQQDBAbs& other, int copyTag);

  // True when the session is set and logged on.
  bool sessionOk() const;
  // Formats a statement into the statement buffer; false (the error
  // recorded on the session) when it does not fit.
  bool format(const char* source, int line, const char* pattern, ...) __attribute__((format(printf, 4, 5)));
  // Runs the statement in the buffer: negative on failure, otherwise the
  // rows fetched or processed. A statement that did not fit answers -1.
  int run();
  // Formats and runs in one step.
  int runFormatted(const char* source, int line, const char* pattern, ...) __attribute__((format(printf, 4, 5)));
  // Puts the session's last database error into its error list.
  void record(const char* source, int line);
  // Empties the session's error list.
  void clearSessionErrors();
  // Row i of the last result (null past the end).
  SQLrow* resultRow(int i) const;

  // A text value as a quoted SQL literal (quotes doubled); null is empty.
  static ZQString sqlText(const char* text);

  // Appends one new Row per result row of the last statement, for n rows:
  // read(resultRow, newRow) fills it. Answers 1 when all were appended; 0
  // when one was unreadable (recorded, that row deleted); -1 when a row
  // object could not be made (an out-of-memory error reported).
  template <class Row, class Read>
  int appendRows(int n, ZQLinkList& rows, const char* outOfMemoryText, const char* source, int line, Read read) {
    for (int i = 0; i < n; ++i) {
      Row* row = new (std::nothrow) Row(mySession);
      if (row == nullptr) {
        reportOutOfMemory(outOfMemoryText);
        return -1;
      }
      if (!read(resultRow(i), *row)) {
        record(source, line);
        delete row;
        return 0;
      }
      rows.append(row);
    }
    return 1;
  }
  static void reportOutOfMemory(const char* text);

  // The answer of a list read that fetched n rows, appended as appendRows
  // does: 1 when every row was; 0 when none came (a failed statement
  // recorded), when a row object could not be made, or when a row was
  // unreadable, after which reset runs.
  template <class Row, class Read, class Reset>
  int listAnswer(int n, ZQLinkList& rows, const char* outOfMemoryText, const char* source, int line, Read read,
                 Reset reset) {
    if (n <= 0) {
      if (n < 0) record(source, line);
      return 0;
    }
    int appended = appendRows<Row>(n, rows, outOfMemoryText, source, line, read);
    if (appended == 0) reset();
    return appended == 1 ? 1 : 0;
  }

  // Runs a statement that empties a table: 1 when it ran, else 0 (recorded).
  int runDeleteTable(const char* statement, const char* source, int line);
  // Reads the count of a count(*) query that answered n: 1 with count set;
  // 0 after a failed statement (recorded); -1 when no readable row came
  // back (an unreadable one recorded), after which the caller clears.
  int readCount(int n, int& count, const char* source, int line);

  // The answer of a statement that must touch exactly one row: 1 when it
  // did; otherwise 0 after recording a failed statement and running reset.
  template <class Reset>
  int oneRowAnswer(int n, const char* source, int line, Reset reset) {
    if (n == 1) return 1;
    if (n < 0) record(source, line);
    reset();
    return 0;
  }

  // Empties a row list: deletes the row objects it owns, or only drops the
  // nodes of a list that shares them.
  static void emptyRows(ZQLinkList& rows, int rowsShared);

  DbmsSession* mySession;
  SQLobj* mySQLobj;
  StoredProc* myStoredProc;
  char* mySQLbuf;
  int mySQLbufSize;

 private:
  bool vformat(const char* source, int line, const char* pattern, va_list args);

  bool myStatementFits;
};

// The precondition that names the session: `holds` is tested, `text` is
// how the condition reads in the message ("mySession && mySession->Ok()").
#define ZQQDB_SESSION_PRECONDITION(procedure, holds, text) \
  zqqRequireSession(procedure, (holds), text, __FILE__, __LINE__)
void zqqRequireSession(const char* procedure, bool holds, const char* text, const char* file, int line);

#endif  // ZQ_QUEUE_DB_ZQQDBABS_H_
