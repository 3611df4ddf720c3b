// Test support for the session layer: a throw-away server with one user
// whose password the test chooses at random, a private folder for
// configuration files, and the log lines the session layer writes.
#ifndef ZQ_ORACLE_SESSIONTESTSUPPORT_H_
#define ZQ_ORACLE_SESSIONTESTSUPPORT_H_

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbServer.h"
#include "tools/error/ZQAlert.h"

class SessionTestServer {
 public:
  static constexpr const char* kUser = "SESSIONS";

  SessionTestServer() {
    char pattern[] = "/tmp/zqsessions-XXXXXX";
    if (mkdtemp(pattern) != nullptr) folder_ = pattern;
    path_ = folder_ + "/sessions.db";
    password_ = randomPassword();
    zqdb::ServerOptions options;
    options.passwordIterations = zqdb::PasswordHash::kMinimumIterations;
    zqdb::DbStatus status = zqdb::DbServer::create(path_, options, &server_);
    if (status.ok()) status = server_->addUser(kUser, password_);
    if (status.ok()) status = server_->runSqlText("CREATE TABLE T (A INTEGER)");
    ok_ = status.ok();
    // Log lines of the tests go to a file of their own.
    logFile_ = folder_ + "/log";
    unsetenv("ZQ_ALERT");
    unsetenv("ZQALERT");
    ZQAlert::reset(logFile_.c_str());
  }
  ~SessionTestServer() {
    server_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  bool ok() const { return ok_; }
  const std::string& server() const { return path_; }
  const std::string& password() const { return password_; }
  const std::string& folder() const { return folder_; }

  // Writes a file of the folder with the given mode; returns its path.
  std::string writeFile(const std::string& name, const std::string& text, mode_t mode = 0600) const {
    std::string path = folder_ + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd >= 0) {
      EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      ::close(fd);
      ::chmod(path.c_str(), mode);
    }
    return path;
  }

  // Everything logged since the server was made.
  std::string log() const {
    std::ifstream in(logFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Rows of T as another connection sees them.
  int64_t committedRows() const {
    std::unique_ptr<zqdb::DbConnection> other;
    if (!zqdb::DbConnection::logon(path_, kUser, password_, &other).ok()) return -1;
    std::vector<std::vector<zqdb::DbValue>> rows;
    if (!other->execute("SELECT COUNT(*) FROM T", {}, &rows).ok() || rows.size() != 1) return -1;
    return rows[0][0].integerValue();
  }

  // The letter-pair form of a password.
  static std::string encode(const std::string& plain) {
    std::string letters;
    for (unsigned char c : plain) {
      letters += static_cast<char>('A' + (c >> 4));
      letters += static_cast<char>('A' + (c & 15));
    }
    return letters;
  }

 private:
  static std::string randomPassword() {
    std::random_device device;
    std::string password = "pw-";
    for (int i = 0; i < 12; ++i) password += static_cast<char>('a' + device() % 26);
    return password;
  }

  std::string folder_;
  std::string path_;
  std::string password_;
  std::string logFile_;
  std::unique_ptr<zqdb::DbServer> server_;
  bool ok_ = false;
};

#endif  // ZQ_ORACLE_SESSIONTESTSUPPORT_H_
