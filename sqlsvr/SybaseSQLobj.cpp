/*
 * Runs one statement and turns the outcome into a single number. execute sets and sends the text,
 * then read lets the nested Results class collect everything the server returns; executeFor starts
 * at the reading step, for a command its owner has sent. Failed steps only note their place, and
 * the caller's error is made once, after reading, from the messages the callbacks left on the
 * session.
 */
#include "sqlsvr/SybaseSQLobj.h"

#include "sqlapi/DbmsSession.h"
#include "sqlobj/SQLobjOwner.h"
#include "sqlsvr/CtlUtil.h"
#include "sqlsvr/SybaseResults.h"
#include "sqlsvr/SybaseSession.h"

namespace {
constexpr char kOriginator[] = "SYBASE";
}

// A statement's results: its row count, and failures kept as its location.
class SybaseSQLobj::Results : public SybaseResults {
 public:
  Results(CtCommand* command, SybaseSQLobj& statement) : SybaseResults(command, statement), statement_(statement) {}

 protected:
  void record(const char* file, int line) override { statement_.setErrorLocation(file, line); }
  // A statement has no output parameters to fill, so such a result is dropped to let reading go
  // on.
  void readParameters() override { ctlCancelCurrent(command()); }

  void commandDone() override {
    SybaseSession* session = sessionOfCommand(command());
    // The library may report a command as done although the server complained, so a pending
    // message turns it into a failure.
    if (session != nullptr && session->hasMessages()) fail(__FILE__, __LINE__);
    // Each command's count replaces the one before: an insert of 3 followed by an update of 5
    // gives 5.
    rowCount_ = ctlRowCount(command());
    if (rowCount_ < -1) record(__FILE__, __LINE__);
  }

  int resultWithoutRows() const override { return rowCount_ > 0 ? rowCount_ : 0; }

 private:
  SybaseSQLobj& statement_;
  CS_INT rowCount_ = -1;
};

SybaseSQLobj::SybaseSQLobj() : SQLobjImpl("Generic SQLobj"), errorLine_(0) {}

void SybaseSQLobj::setErrorLocation(const char* file, int line) {
  errorFile_ = file;
  errorLine_ = line;
}

int SybaseSQLobj::read(CtCommand* command, int status) {
  result().clear();
  clearReturnValue();
  setRowsProcessed(-1);
  int read = Results(command, *this).readAll(status);
  if (read >= 0) setRowsProcessed(read);
  // A failed send keeps its own code even when reading then fails as well: -2 is not replaced by
  // -1.
  return status < 0 ? status : read;
}

int SybaseSQLobj::executeChecked(DbmsSession* session, const char* sql) {
  if (session == nullptr) return kSQLobjNullSession;
  return execute(session, sql);
}

int SybaseSQLobj::execute(DbmsSession* session, const char* sql) {
  result().clear();
  if (session == nullptr) return kSQLobjNullSession;
  auto* command = static_cast<CtCommand*>(session->handle());
  if (command == nullptr) return kSQLobjNotLoggedOn;
  if (sql == nullptr || *sql == '\0') return kSQLobjEmptyStatement;
  session->clearErrors();
  if (ct_command(command, CS_LANG_CMD, sql, CS_NULLTERM, CS_UNUSED) != CS_SUCCEED) return kSQLobjDbmsError;
  int status = 0;
  if (ctlSend(command) != CS_SUCCEED) {
    setErrorLocation(__FILE__, __LINE__);
    status = kSQLobjDbmsError;
  }
  status = read(command, status);
  if (status < 0) session->setError(errorFile_.c_str(), errorLine_);
  return status;
}

int SybaseSQLobj::executeFor(SQLobjOwner* owner) {
  result().clear();
  if (owner == nullptr) return kSQLobjNullSession;
  auto* command = static_cast<CtCommand*>(owner->nativeHandle());
  if (command == nullptr) return kSQLobjNotLoggedOn;
  owner->clearErrors();
  int status = read(command, 0);
  if (status >= 0) return status;
  SybaseSession* session = sessionOfCommand(command);
  bool pending = session != nullptr && session->hasMessages();
  reportToOwner(owner, pending ? session->messageNumber(0) : "0", pending ? session->messageText(0) : "No Error",
                kOriginator, errorFile_.c_str(), errorLine_, 0);
  // Only after the report, which was given pointers into these messages.
  if (session != nullptr) session->clearMessages();
  return status;
}
