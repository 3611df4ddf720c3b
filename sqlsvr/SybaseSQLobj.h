// A statement of the second back-end: one language command on the
// session's command handle, with every result row read before execute
// returns. A failed step keeps its place as the error location, for which
// the session records its pending messages.
#ifndef ZQ_SQLSVR_SYBASESQLOBJ_H_
#define ZQ_SQLSVR_SYBASESQLOBJ_H_

#include <string>

#include "platform/ctlib/ctlib.h"
#include "sqlobj/SQLobjImpl.h"

class SybaseSQLobj : public SQLobjImpl {
 public:
  SybaseSQLobj();

  // Reads the results of the command already sent on the owner's session.
  int executeFor(SQLobjOwner* owner) override;
  int executeChecked(DbmsSession* session, const char* sql) override;
  // Sends the text unchanged and reads its results: the rows read, else the
  // server's row count when positive, else 0; -100 without a command
  // handle, -5 for an empty text, -2 when it could not be set or sent, -1
  // when a result step failed or the server failed a command.
  int execute(DbmsSession* session, const char* sql) override;

 private:
  class Results;
  int read(CtCommand* command, int status);
  void setErrorLocation(const char* file, int line);

  std::string errorFile_;
  int errorLine_;
};

#endif  // ZQ_SQLSVR_SYBASESQLOBJ_H_
