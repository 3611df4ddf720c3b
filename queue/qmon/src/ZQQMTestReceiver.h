// A monitor receiver for tests: a datagram socket bound to an ephemeral port
// of 127.0.0.1 that hands back each statistic message as its items.
#ifndef ZQ_QUEUE_QMON_SRC_ZQQMTESTRECEIVER_H_
#define ZQ_QUEUE_QMON_SRC_ZQQMTESTRECEIVER_H_

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

class ZQQMTestReceiver {
 public:
  ZQQMTestReceiver() {
    socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~ZQQMTestReceiver() { ::close(socket_); }

  int port() const { return port_; }

  // The next datagram as it came, or none within the wait.
  std::optional<std::string> datagram(int waitMs = 1000) {
    pollfd watched{socket_, POLLIN, 0};
    if (::poll(&watched, 1, waitMs) != 1) return std::nullopt;
    char bytes[4096];
    ssize_t n = ::recv(socket_, bytes, sizeof bytes, 0);
    if (n < 0) return std::nullopt;
    return std::string(bytes, static_cast<size_t>(n));
  }

  // The items of the next message ("[n,"a","b"]" and a NUL), or none.
  std::optional<std::vector<std::string>> items(int waitMs = 1000) {
    std::optional<std::string> text = datagram(waitMs);
    if (!text) return std::nullopt;
    std::vector<std::string> result;
    size_t at = text->find('"');
    while (at != std::string::npos) {
      size_t end = text->find('"', at + 1);
      if (end == std::string::npos) break;
      result.push_back(text->substr(at + 1, end - at - 1));
      at = text->find('"', end + 1);
    }
    return result;
  }

  // True when nothing arrives within a short wait.
  bool quiet() { return !datagram(50).has_value(); }

 private:
  int socket_ = -1;
  int port_ = -1;
};

#endif  // ZQ_QUEUE_QMON_SRC_ZQQMTESTRECEIVER_H_
