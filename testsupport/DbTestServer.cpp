/*
 * Makes a temporary folder with a server file and one user in it, keeps the first failure in the
 * status, and deletes the folder on destruction.
 */
#include "testsupport/DbTestServer.h"

#include <stdlib.h>

#include <filesystem>
#include <random>

namespace zqdb {

const char* DbTestServer::password() {
  static const std::string drawn = [] {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source;
    std::string text;
    // The size counts the terminating zero, so 63 - 1 gives indexes 0 to 61.
    for (int i = 0; i < 24; ++i) text += kLetters[source() % (sizeof kLetters - 1)];
    return text;
  }();
  return drawn.c_str();
}

DbTestServer::DbTestServer(const char* user, const char* file, const std::string& parent) {
  std::string pattern = parent + "/zqdbtest-XXXXXX";
  // mkdtemp fills in the X's in place; on failure folder_ stays empty, which the destructor checks
  // before removing.
  if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  path_ = folder_ + "/" + file;
  ServerOptions options;
  options.passwordIterations = PasswordHash::kMinimumIterations;
  status_ = DbServer::create(path_, options, &server_);
  if (status_.ok()) status_ = server_->addUser(user, password());
}

DbTestServer::~DbTestServer() {
  // The server is released before its files are deleted.
  server_.reset();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

}  // namespace zqdb
