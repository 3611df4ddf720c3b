// A throw-away server for tests: a fresh folder under /tmp holding one
// server file with a user, made through the same code as the admin program.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/dbserver/DbServer.h"

namespace zqdb {

class DbTestServer {
 public:
  static constexpr const char* kUser = "ZQTESTER";

  // The test user's password: drawn at random once per process, so no
  // password is written into the sources.
  static const char* password() {
    static const std::string drawn = [] {
      static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
      std::random_device source;
      std::string text;
      for (int i = 0; i < 24; ++i) text += kLetters[source() % (sizeof kLetters - 1)];
      return text;
    }();
    return drawn.c_str();
  }

  DbTestServer() {
    char pattern[] = "/tmp/zqdbtest-XXXXXX";
    if (mkdtemp(pattern) != nullptr) folder_ = pattern;
    path_ = folder_ + "/test.db";
    ServerOptions options;
    options.passwordIterations = PasswordHash::kMinimumIterations;
    status_ = DbServer::create(path_, options, &server_);
    if (status_.ok()) status_ = server_->addUser(kUser, password());
  }
  ~DbTestServer() {
    server_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  const DbStatus& status() const { return status_; }
  const std::string& path() const { return path_; }  // the server name to log on with
  const std::string& folder() const { return folder_; }
  DbServer& admin() { return *server_; }

 private:
  std::string folder_;
  std::string path_;
  std::unique_ptr<DbServer> server_;
  DbStatus status_;
};

}  // namespace zqdb
