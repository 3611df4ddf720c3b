/*
 * Gives a test a database, a folder for its configuration files and an alert log in that folder.
 * The constructor makes the table, then sends the log there; afterwards a test writes files, runs
 * its code, and reads back the log and the rows.
 */
#include "testsupport/SessionTestServer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "gtest/gtest.h"
#include "platform/dbserver/DbConnection.h"
#include "tools/error/ZQAlert.h"

SessionTestServer::SessionTestServer(const std::string& parent) : server_(kUser, "sessions.db", parent) {
  zqdb::DbStatus status = server_.status();
  if (status.ok()) status = server_.admin().runSqlText("CREATE TABLE T (A INTEGER)");
  ok_ = status.ok();
  // Log lines of the tests go to a file of their own.
  logFile_ = folder() + "/log";
  // Unset for the whole process, and not put back when this object goes.
  unsetenv("ZQ_ALERT");
  unsetenv("ZQALERT");
  ZQAlert::reset(logFile_.c_str());
}

const std::string& SessionTestServer::password() const {
  static const std::string password = zqdb::DbTestServer::password();
  return password;
}

std::string SessionTestServer::writeFile(const std::string& name, const std::string& text, mode_t mode) const {
  std::string path = folder() + "/" + name;
  // The umask narrows this mode, and a file that exists keeps its old one, so the chmod below sets
  // it exactly.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd >= 0) {
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
    ::chmod(path.c_str(), mode);
  }
  return path;
}

std::string SessionTestServer::log() const {
  std::ifstream in(logFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh log-on sees no uncommitted work of the session under test; -1 when the log-on or the
// query fails.
int64_t SessionTestServer::committedRows() const {
  std::unique_ptr<zqdb::DbConnection> other;
  if (!zqdb::DbConnection::logon(server(), kUser, password(), &other).ok()) return -1;
  std::vector<std::vector<zqdb::DbValue>> rows;
  if (!other->execute("SELECT COUNT(*) FROM T", {}, &rows).ok() || rows.size() != 1) return -1;
  return rows[0][0].integerValue();
}

std::string SessionTestServer::encode(const std::string& plain) {
  std::string letters;
  // High half first, each as A to P: "k" is 0x6B, which gives "GL". Unsigned, so that a byte above
  // 127 does not shift as a negative number.
  for (unsigned char c : plain) {
    letters += static_cast<char>('A' + (c >> 4));
    letters += static_cast<char>('A' + (c & 15));
  }
  return letters;
}
