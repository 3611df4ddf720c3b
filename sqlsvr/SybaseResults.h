// Reads every result of a batch sent on a command handle into a statement
// object: result rows with their column descriptions, the return status,
// and (through the subclass) output parameters and the end of each command.
// The statement and the stored-procedure call differ only in the hooks.
#ifndef ZQ_SQLSVR_SYBASERESULTS_H_
#define ZQ_SQLSVR_SYBASERESULTS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ctlib/ctlib.h"
#include "sqlobj/SQLobjImpl.h"

class SybaseSession;

// Value types of result columns by the described datatype, with the
// datatype they are bound as and the length of their buffer.
struct ColumnClass {
  int valueType;
  CS_INT bindType;
  CS_INT bufferLength;
};
ColumnClass classifyColumn(CS_INT datatype, CS_INT describedLength);

// The 14 digits YYYYMMDDHHMMSS of a date of the library (datetime or its
// short form) into out (at least 15 bytes). A date that cannot be read is
// written with all its parts 0.
void writeDateDigits(CtCommand* command, CS_INT datatype, const void* date, char* out);

// The session whose address the command's connection keeps, or null.
SybaseSession* sessionOfCommand(CtCommand* command);

// The buffers a result's columns are bound to, one after another in one
// block. A session keeps them from one statement to the next, so that
// reading a result takes no new memory for them.
struct ColumnBuffers {
  std::vector<char> bytes;
  std::vector<size_t> offsets;  // where each column's buffer starts in bytes
  std::vector<CS_INT> copied;
  std::vector<int16_t> indicators;

  char* buffer(size_t column) { return bytes.data() + offsets[column]; }
};

class SybaseResults {
 public:
  SybaseResults(CtCommand* command, SQLobjImpl& object);
  virtual ~SybaseResults() = default;

  // Reads to the end of the results; the status so far becomes the
  // result: the rows read (when any), else what resultWithoutRows gives; a
  // negative status wins.
  int readAll(int status);

 protected:
  // A failed step: record it for this place.
  virtual void record(const char* file, int line) = 0;
  // A parameter result (the current result).
  virtual void readParameters() = 0;
  // A command of the batch ended.
  virtual void commandDone() = 0;
  virtual int resultWithoutRows() const { return 0; }

  void fail(const char* file, int line) {
    record(file, line);
    status_ = kSQLobjReadError;
  }
  CtCommand* command() const { return command_; }
  SQLobjImpl& object() const { return object_; }
  // Fetches every row of the current result into what is bound; false
  // (recorded for the place) when it does not end at the end of the data.
  bool fetchToEnd(const char* file, int line);

  int status_ = 0;

 private:
  void readRows();
  bool describe();
  // Lays out and binds a buffer for each described column; a bind that
  // fails is recorded.
  void bindColumns();
  void completeRow(SQLrow* row);
  void readStatus();

  CtCommand* command_;
  SQLobjImpl& object_;
  bool described_ = false;
  int rowsRead_ = 0;
  std::vector<ColumnClass> classes_;
  ColumnBuffers ownBuffers_;  // used when the command is not a session's
  ColumnBuffers* buffers_;
};

#endif  // ZQ_SQLSVR_SYBASERESULTS_H_
