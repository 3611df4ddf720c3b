// Test support for the session layer: a throw-away server with one user
// and a table T, the server's folder for configuration files, and the log
// lines the session layer writes (to a file of the folder).
#ifndef ZQ_TESTSUPPORT_SESSIONTESTSERVER_H_
#define ZQ_TESTSUPPORT_SESSIONTESTSERVER_H_

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "testsupport/DbTestServer.h"

class SessionTestServer {
 public:
  static constexpr const char* kUser = "SESSIONS";

  // The server's folder is made under parent (a memory file system there
  // makes every flush free).
  explicit SessionTestServer(const std::string& parent = "/tmp");

  bool ok() const { return ok_; }
  const std::string& server() const { return server_.path(); }
  const std::string& password() const;
  const std::string& folder() const { return server_.folder(); }

  // Writes a file of the folder with the given mode; returns its path.
  std::string writeFile(const std::string& name, const std::string& text, mode_t mode = 0600) const;

  // Everything logged since the server was made.
  std::string log() const;

  // Rows of T as another connection sees them.
  int64_t committedRows() const;

  // The letter-pair form of a password.
  static std::string encode(const std::string& plain);

 private:
  zqdb::DbTestServer server_;
  std::string logFile_;
  bool ok_ = false;
};

#endif  // ZQ_TESTSUPPORT_SESSIONTESTSERVER_H_
