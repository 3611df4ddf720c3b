// OraListFetch: reads one list of the format-definition schema by a count
// call and one array fetch, on a session's cursor.
//
// The count block assigns the package's CNT_ function to :rc and returns the
// number of rows in :lio_CNT; the package keeps the key in the session for
// the fetch block, which assigns the GET_ function to :rc and returns every
// row at once in one array bind per column. The count is not taken on
// trust: a fetch that returns another number of rows fails.
//
//   static const OraListColumn kColumns[] = {{":lo_ID", kExtInteger, 4}, ...};
//   OraListFetch list(cursor, kColumns, 2);
//   if (!list.count(kCountBlock, ":li_KEY", key) || list.rowCount() <= 0 ||
//       !list.fetch(kFetchBlock)) return 0;
//   for (int i = 0; i < list.rowCount(); ++i) use(list.integer(0, i));
#ifndef ZQ_FORMATTER_SRC_LOADER_ORALISTFETCH_H_
#define ZQ_FORMATTER_SRC_LOADER_ORALISTFETCH_H_

#include <cstdint>
#include <memory>

#include "formatter/src/loader/OraRowBuffer.h"

struct OciCursor;

// One output column of a list: its placeholder, external type (integer or
// text without terminator) and row width.
struct OraListColumn {
  const char* name;
  int type;
  int width;
};

class OraListFetch {
 public:
  // The columns must outlive the object.
  OraListFetch(OciCursor* cursor, const OraListColumn* columns, int columnCount);
  ~OraListFetch();

  OraListFetch(const OraListFetch&) = delete;
  OraListFetch& operator=(const OraListFetch&) = delete;

  // Runs the count block with :rc, the integer key (none when keyName is
  // null) and :lio_CNT; 1 when it ran, else 0. The :rc value is not examined.
  int count(const char* statement, const char* keyName, int key);
  // The count step in two halves, for count blocks with other binds:
  // beginCount parses the block and binds :rc; the caller then binds its own
  // placeholders on cursor() (their variables must live until endCount);
  // endCount binds the count under countName and runs the block. Each gives
  // 1 when its calls succeeded, else 0.
  int beginCount(const char* statement);
  int endCount(const char* countName);
  // What the last count or fetch block assigned to :rc (0 when it left it
  // NULL). count() and fetch() do not examine it; callers that must may.
  int result() const { return rc_; }
  OciCursor* cursor() const { return cursor_; }
  // The count the count block returned (0 before it ran).
  int rowCount() const { return rowCount_; }

  // Makes the column buffers for rowCount() rows, runs the fetch block once
  // and checks that every column came back with exactly rowCount() rows.
  // 1 on success; 0 on any failure and for a count of 0 or less.
  int fetch(const char* statement);

  // Values of row i (0 .. rowCount()-1) after a successful fetch. A NULL
  // reads as 0 or as an empty text.
  int integer(int column, int i) const;
  // A name: cut at its returned length, at most 31 characters, trailing white
  // space removed, NUL-terminated within outSize bytes.
  void name(int column, int i, char* out, int outSize) const;
  // A hexadecimal literal text decoded into out, byteCount bytes as stored,
  // bounded by outSize and by the text returned; out is zero-filled first.
  void literal(int column, int i, int byteCount, char* out, int outSize) const;
  // The text of row i and its length, bounded by the row width; not
  // terminated.
  const char* text(int column, int i, int* length) const;

 private:
  struct Column;

  // Makes the buffer of rowCount() rows for every column: 1, or 0 when it
  // cannot be had.
  int allocateColumns();

  OciCursor* cursor_;
  const OraListColumn* specs_;
  int columnCount_;
  int rowCount_ = 0;
  int rc_ = 0;
  std::unique_ptr<Column[]> columns_;
  OraRowBuffer storage_;  // the rows of every column
};

#endif  // ZQ_FORMATTER_SRC_LOADER_ORALISTFETCH_H_
