// The second back-end's database session: one client-library context, one
// connection and one command handle (the session's native handle), on which
// every statement, stored-procedure batch and loader of the session runs.
// The session collects the messages the library and the server deliver
// through its callbacks and turns them into its error records ("SYBASE").
//
// Connected means: there is a command handle on a live connection.
// disconnect() drops the command handle but keeps connection and context,
// so connect() can log on again with the kept connect data.
#ifndef ZQ_SQLSVR_SYBASESESSION_H_
#define ZQ_SQLSVR_SYBASESESSION_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/ctlib/ctlib.h"
#include "sqlapi/DbmsSessionImpl.h"
#include "sqlobj/SQLresult.h"
#include "sqlsvr/SybaseResults.h"

class SybaseStoredProc;

class SybaseSession : public DbmsSessionImpl {
 public:
  // Around the caller's connection, which the session never closes: it
  // installs its callbacks and the trimming conversion and allocates its own
  // command handle.
  explicit SybaseSession(CtConnection* connection);
  // By connect data. Server null, empty or "null" is the library's default
  // server; without a user id nothing is tried (not ok); an empty password
  // is sent as one blank.
  SybaseSession(const char* server, const char* userId, const char* passwd, const char* dbName);
  // By session name in the session configuration file (null: the default file).
  SybaseSession(const char* sessionName, const char* fileName);
  ~SybaseSession() override;

  int ok() const override;
  int connected() const override;
  // Looks the session up (see tools/zqdb/sessionconfig.h) and keeps its
  // server, user id, password and database; 0 when the file or the line is
  // missing or the file is refused (recorded as error "0007").
  int readConnectInfo(const char* name, const char* file) override;
  // The embedded server's connections have no socket: -1.
  int setTCPNoDelay(int on) override;
  // Logs on with the kept connect data, lowering the packet size while the
  // server refuses it, then makes the kept database current; 1 on success.
  int connect() override;
  void disconnect() override;
  int dbmsType() const override;
  void debug() const override;
  // Turns the pending messages into error records (one "0" "No Error"
  // record when none is pending) and clears them.
  void setError(const char* file, int line) override;

  // Transactions: the command word and the name sent on the command handle;
  // 0 without a command handle. Commit requires ok().
  int beginTransaction(const char* name);
  int commitTransaction(const char* name);
  int rollbackTransaction(const char* name);

  // Messages waiting to become error records.
  void addMessage(const char* numberText, const char* text);
  void clearMessages();
  int hasMessages() const { return messagesPending_; }
  int messageCount() const { return static_cast<int>(messageNumbers_.size()); }
  // Entry i, or null outside the pending messages.
  const char* messageNumber(int i) const;
  const char* messageText(int i) const;
  // 1 when a pending message or a recorded error is the server's refusal
  // of the packet size.
  int packetSizeRefused() const;

  // What the session's statements keep from one to the next: the rows of
  // their results and the buffers their columns are bound to.
  const std::shared_ptr<SQLrowStore>& rowStore() const { return rowStore_; }
  ColumnBuffers& columnBuffers() { return columnBuffers_; }

  // Stored-procedure calls their callers are done with, kept for the next
  // call of the same procedure with as many arguments, which then makes
  // neither its arguments nor its result's storage again. A call keeps no
  // state from one run to the next (each run sets its arguments and reads
  // its results anew) and none of the connection; those kept are dropped
  // all the same when the connection closes or opens.
  // A kept call of the procedure with its last result cleared, else a new one.
  std::unique_ptr<SybaseStoredProc> takeCall(const char* procedure, int argCount);
  void keepCall(std::unique_ptr<SybaseStoredProc> call);

  CtContext* context() const { return context_; }
  CtConnection* connection() const { return connection_; }
  CtCommand* command() const { return static_cast<CtCommand*>(handle_); }

 private:
  void initialize();
  // Context and connection with the kept user id and password.
  void allocateConnection();
  // Logs on at falling packet sizes; false (error recorded) when no size works.
  bool logOn();
  bool useDatabase();
  // Runs a transaction command; 1 when sent.
  int runTransactionCommand(const char* format, const char* word, const char* name);
  void forgetConnectInfo();

  int connectInfo_;
  std::unique_ptr<char[]> server_;
  std::unique_ptr<char[]> userId_;
  std::unique_ptr<char[]> passwd_;
  std::unique_ptr<char[]> dbName_;
  int ok_;
  CtContext* context_;
  CtConnection* connection_;
  std::vector<std::string> messageNumbers_;
  std::vector<std::string> messageTexts_;
  int messagesPending_;
  std::shared_ptr<SQLrowStore> rowStore_ = std::make_shared<SQLrowStore>();
  ColumnBuffers columnBuffers_;
  std::vector<std::unique_ptr<SybaseStoredProc>> keptCalls_;
};

// The session's message callbacks. They find the session of the connection
// (by its command handle, the connection's user data, else the session made
// last) and add the message to its pending ones; the first message, when
// informational, becomes an error record at once.
CS_RETCODE sybaseClientMessage(CtContext* context, CtConnection* connection, CtClientMessage* message);
CS_RETCODE sybaseServerMessage(CtContext* context, CtConnection* connection, CtServerMessage* message);

#endif  // ZQ_SQLSVR_SYBASESESSION_H_
