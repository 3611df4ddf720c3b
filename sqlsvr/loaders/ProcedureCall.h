// One call of a stored procedure of the format-definition schema on a
// database session of the second back-end, built in argument order:
//
//   ProcedureCall call(session, "ZQF_GET_CASE");
//   call.in("cntl_id", &id).out("case_typ", &caseId).out("pCntrlNameBuf", name, 33);
//   if (call.run() < 0) return 0;
//
// Texts come back with the blanks the conversion cut already gone; rows are
// read by position, each value checked for its type and size. The call
// takes the session's kept call of the procedure, if any, and gives it back
// when it goes (see SybaseSession::takeCall).
#ifndef ZQ_SQLSVR_LOADERS_PROCEDURECALL_H_
#define ZQ_SQLSVR_LOADERS_PROCEDURECALL_H_

#include <memory>
#include <string>
#include <vector>

#include "sqlobj/SQLrow.h"

class DbmsSession;
class SybaseSession;
class SybaseStoredProc;

// One result row, read by position.
class ProcedureRow {
 public:
  explicit ProcedureRow(SQLrow* row) : row_(row) {}

  int columns() const { return row_ != nullptr ? row_->count() : 0; }
  bool isNull(int column) const;
  // An integer column; 0 for a NULL or a column the row does not have.
  // (Inline: a loader reads a definition's integers by the thousand.)
  int integer(int column) const {
    const SQLvalue* value = row_ != nullptr ? row_->value(column) : nullptr;
    int number = 0;
    return value != nullptr && value->getInt(number) ? number : 0;
  }
  // A text column copied into out (size bytes, terminated); false when it
  // does not fit or the row does not have it.
  bool text(int column, char* out, int size) const;
  // A text column where the row holds it, terminated (empty for a NULL);
  // null when the row does not have it.
  const char* textAt(int column) const;

 private:
  SQLrow* row_;
};

class ProcedureCall {
 public:
  ProcedureCall(DbmsSession* session, const char* procedure);
  ProcedureCall(const ProcedureCall&) = delete;
  ProcedureCall& operator=(const ProcedureCall&) = delete;
  ~ProcedureCall();

  // An input written into the call.
  ProcedureCall& in(const char* name, int* value);
  ProcedureCall& in(const char* name, char* text, int size);
  // An output: an int, or a text buffer of size + 1 bytes.
  ProcedureCall& out(const char* name, int* value);
  ProcedureCall& out(const char* name, char* text, int size);

  // Runs the call: the number of rows, or a negative number when it failed
  // (the server's messages are then the session's errors); 0 on a session
  // of another back-end.
  int run();
  // Row i of the last run (0 <= i < run()).
  ProcedureRow row(int i);

 private:
  struct Arg {
    const char* name;
    int direction;
    int* number;
    char* text;
    int size;
  };
  // Takes the session's call for the first run; false on a session of
  // another back-end.
  bool takeCall();
  // Text outputs end within their buffers whatever came back.
  void endTextOutputs();

  DbmsSession* session_;
  std::string procedure_;
  std::vector<Arg> args_;
  SybaseSession* owner_ = nullptr;  // the session the call goes back to
  std::unique_ptr<SybaseStoredProc> call_;
};

// Decodes `length` bytes of hexadecimal text into out (outSize bytes,
// zero-filled first): false when the length is negative, beyond outSize or
// beyond the digits the text holds.
bool decodeHexValue(const char* text, int length, char* out, int outSize);

#endif  // ZQ_SQLSVR_LOADERS_PROCEDURECALL_H_
