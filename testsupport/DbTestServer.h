// A throw-away server for tests: a fresh folder (under /tmp unless asked
// otherwise) holding one
// server file with a user, made through the same code as the admin program.
// The folder goes with the object.
#ifndef ZQ_TESTSUPPORT_DBTESTSERVER_H_
#define ZQ_TESTSUPPORT_DBTESTSERVER_H_

#include <memory>
#include <string>

#include "platform/dbserver/DbServer.h"

namespace zqdb {

class DbTestServer {
 public:
  static constexpr const char* kUser = "ZQTESTER";

  // The test user's password: drawn at random once per process, so no
  // password is written into the sources.
  static const char* password();

  // `file` names the server file inside the folder; `user` is the one user
  // made, with password(); `parent` is where the folder is made.
  explicit DbTestServer(const char* user = kUser, const char* file = "test.db", const std::string& parent = "/tmp");
  ~DbTestServer();
  DbTestServer(const DbTestServer&) = delete;
  DbTestServer& operator=(const DbTestServer&) = delete;

  const DbStatus& status() const { return status_; }
  const std::string& path() const { return path_; }  // the server name to log on with
  const std::string& folder() const { return folder_; }
  DbServer& admin() { return *server_; }
  // Closes the admin connection (admin() may no longer be used); the folder
  // stays until the object goes.
  void closeAdmin() { server_.reset(); }

 private:
  std::string folder_;
  std::string path_;
  std::unique_ptr<DbServer> server_;
  DbStatus status_;
};

}  // namespace zqdb

#endif  // ZQ_TESTSUPPORT_DBTESTSERVER_H_
