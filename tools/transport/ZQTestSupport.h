#ifndef ZQ_TOOLS_TRANSPORT_ZQTESTSUPPORT_H_
#define ZQ_TOOLS_TRANSPORT_ZQTESTSUPPORT_H_

// For tests only: resets the process's alert sink, captures log lines in a
// temporary folder, and gives peers listening on 127.0.0.1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/error/ZQAlert.h"

class ZQAlertTestHook {
 public:
  // Destroys the process's sink and lets the next one try the daemon again.
  static void restart() {
    delete ZQAlert::instance_;
    ZQAlert::connectTried_ = 0;
  }
};

// The lines of a text file; none when it does not exist.
inline std::vector<std::string> fileLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A temporary folder, removed with everything in it at the end of scope.
class ZQTempFolder {
 public:
  ZQTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zqtestXXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ZQTempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// While it lives, every log line of the process is appended to log() in a
// temporary folder.
class ZQCapturedLog {
 public:
  ZQCapturedLog() : log_(folder_.path() / "alert.log") {
    unsetenv("ZQ_ALERT");
    unsetenv("ZQALERT");
    ZQAlert::reset(log_.c_str());
  }
  ~ZQCapturedLog() { ZQAlertTestHook::restart(); }
  const std::filesystem::path& log() const { return log_; }
  std::vector<std::string> lines() const { return fileLines(log_); }

 private:
  ZQTempFolder folder_;
  std::filesystem::path log_;
};

// While it lives, the process writes no log line: the sink's level is
// "OFF", as a user sets it with ZQ_ALERT.
class ZQSilencedLog {
 public:
  ZQSilencedLog() {
    setenv("ZQ_ALERT", "OFF", 1);
    ZQAlert::reset(nullptr);
  }
  ~ZQSilencedLog() {
    unsetenv("ZQ_ALERT");
    ZQAlertTestHook::restart();
  }
};

// A socket bound to 127.0.0.1 on a port the system picks: a listening
// stream socket, or a datagram socket.
class ZQTestPeer {
 public:
  explicit ZQTestPeer(int type = SOCK_STREAM) : handle_(socket(AF_INET, type, 0)) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(handle_, reinterpret_cast<sockaddr*>(&address), size);
    if (type == SOCK_STREAM) listen(handle_, 5);
    getsockname(handle_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~ZQTestPeer() { close(handle_); }
  ZQTestPeer(const ZQTestPeer&) = delete;
  ZQTestPeer& operator=(const ZQTestPeer&) = delete;

  int handle() const { return handle_; }
  int port() const { return port_; }
  // Accepts one connection; its handle, which the caller closes.
  int accept() const { return ::accept(handle_, nullptr, nullptr); }
  // Whether a connection or data waits, after at most `millis`.
  bool ready(int millis = 0) const {
    pollfd entry = {handle_, POLLIN, 0};
    return poll(&entry, 1, millis) == 1;
  }

 private:
  int handle_;
  int port_;
};

// Reads exactly n bytes (fewer only at the end of the stream).
inline std::string readExactly(int handle, size_t n) {
  std::string bytes(n, '\0');
  size_t got = 0;
  while (got < n) {
    ssize_t r = recv(handle, bytes.data() + got, n - got, 0);
    if (r <= 0) break;
    got += r;
  }
  bytes.resize(got);
  return bytes;
}

#endif  // ZQ_TOOLS_TRANSPORT_ZQTESTSUPPORT_H_
