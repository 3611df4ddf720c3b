/*
 * Takes one IPv4 socket handle through opening, connecting or serving, sending and closing. The
 * handle has to be opened first, since the other calls act on it. The target is copied from the
 * address into the peer record just before a connect, a bind or a datagram send, so a changed
 * address counts from the next such call. A stream send uses the connection instead. Most failures
 * pass through one method that keeps errno for lastError() and reports it.
 */
#include "tools/transport/ZQSocket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/misc/ZQCmdLine.h"
#include "tools/transport/ZQFailureReport.h"

namespace {

const char kSourceFile[] = "tools/transport/src/ZQSocket";
const int kStream = 1;
const int kDatagram = 2;
const int kSequencedPacket = 5;
const int kBacklog = 5;
// How long a stream send waits for room in a full non-blocking socket.
const int kSendWaitMillis = 1000;

// Writes the debug text as perror does.
void debugLine(const char* text) { std::fprintf(stderr, "%s: %s\n", text, std::strerror(errno)); }

// Waits until a non-blocking socket can take more bytes; false on time-out.
bool waitWritable(int handle) {
  struct pollfd entry = {handle, POLLOUT, 0};
  int ready = poll(&entry, 1, kSendWaitMillis);
  // A time-out leaves errno unset by poll, so it is set here for the report of the failed send. A
  // broken peer also counts as ready: the next send then gets the real error.
  if (ready == 0) errno = EAGAIN;
  return ready > 0;
}

}  // namespace

ZQSocket::ZQSocket() : debug_(ZQCmdLine::instance().isPresent("-ipcDebug")), peer_(), handle_(-1), lastError_(0) {}

// In a destructor the call reaches this class's close(), even when a derived class overrides it.
ZQSocket::~ZQSocket() { close(); }

void ZQSocket::fail(const char* originator, const char* debugText, bool closeHandle) {
  // Copied before close(), which may overwrite errno, and put back afterwards because
  // reportNetworkFailure takes its cause text from errno.
  lastError_ = errno;
  if (closeHandle) close();
  errno = lastError_;
  reportNetworkFailure(kSourceFile, __LINE__, originator, debug_ ? debugText : nullptr);
}

int ZQSocket::createSocket() {
  // SOCK_CLOEXEC keeps the handle from passing to a program started with exec.
  handle_ = socket(address_.family(), address_.socketType() | SOCK_CLOEXEC, 0);
  if (handle_ < 0) {
    fail("ZQSocket::createSocket(int, int)->socket", "ZQSocket::createSocket->socket()", false);
    return 0;
  }
  // Both option setters report and close the handle themselves on failure, so only the debug line
  // is added here.
  if (!setReuseAddr()) {
    if (debug_) std::fprintf(stderr, "ZQSocket::createSocket->reuseAddr failed\n");
    return 0;
  }
  if (!setNoLinger()) {
    if (debug_) std::fprintf(stderr, "ZQSocket::createSocket->setNoLinger failed\n");
    return 0;
  }
  return 1;
}

void ZQSocket::close() {
  if (handle_ >= 0) ::close(handle_);
  // With -1 stored, a second close does nothing and cannot hit a handle number the system has
  // since given to something else.
  handle_ = -1;
}

int ZQSocket::blockSet(int flag) {
  int value = flag;
  if (ioctl(handle_, FIONBIO, &value) != 0) {
    fail("ZQSocket::blockSet->ioctl()", "ZQSocket::blockSet->ioctl", false);
    return 0;
  }
  return 1;
}

int ZQSocket::canRead() {
  int waiting = 0;
  if (ioctl(handle_, FIONREAD, &waiting) != 0) {
    fail("ZQSocket::canRead()", "ZQSocket::canRead", false);
    return -1;
  }
  return waiting;
}

bool ZQSocket::fillPeer() {
  std::memset(&peer_, 0, sizeof peer_);
  peer_.sin_family = static_cast<sa_family_t>(address_.addressType());
  // The port is already in network byte order, as aimAt stores it, so it is copied without
  // conversion.
  peer_.sin_port = static_cast<in_port_t>(address_.port());
  peer_.sin_addr.s_addr = address_.ipv4();
  // An unresolved port (-1) would otherwise turn into port 65535.
  if (address_.port() < 0 || address_.port() > 0xFFFF) {
    errno = EADDRNOTAVAIL;
    return false;
  }
  return true;
}

int ZQSocket::connect(int report) {
  // An unusable port ends the condition before the system call; fillPeer has then set errno, so
  // both kinds of failure are handled alike below.
  if (!fillPeer() || ::connect(handle_, reinterpret_cast<sockaddr*>(&peer_), sizeof peer_) != 0) {
    if (report) {
      fail("ZQSocket::connect()", "ZQSocket::connect", true);
    } else {
      // Saved first, as the debug output and close() may change errno.
      lastError_ = errno;
      if (debug_) debugLine("ZQSocket::connect");
      close();
    }
    return 0;
  }
  return 1;
}

int ZQSocket::initServer() {
  if (!bind()) {
    if (debug_) std::fprintf(stderr, "ZQSocket::initServer->bind failed\n");
    return 0;
  }
  int type = address_.socketType();
  // A datagram socket is ready once bound: it has no connections to listen for and stays in its
  // current blocking mode.
  if (type != kStream && type != kSequencedPacket) return 1;
  if (!listen()) {
    if (debug_) std::fprintf(stderr, "ZQSocket::initServer->listen failed\n");
    return 0;
  }
  // Non-blocking, so that accept() returns -1 at once when no client waits.
  return setNonBlocking();
}

int ZQSocket::bind() {
  if (!fillPeer() || ::bind(handle_, reinterpret_cast<sockaddr*>(&peer_), sizeof peer_) != 0) {
    fail("ZQSocket::bind", "ZQSocket::bind", true);
    return 0;
  }
  return 1;
}

int ZQSocket::listen() {
  if (::listen(handle_, kBacklog) != 0) {
    fail("ZQSocket::listen", "ZQSocket::listen", true);
    return 0;
  }
  return 1;
}

int ZQSocket::accept() {
  int accepted = ::accept4(handle_, nullptr, nullptr, SOCK_CLOEXEC);
  if (accepted < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      lastError_ = errno;  // nobody waiting yet: the listener stays open
      return -1;
    }
    // Any other error closes the listener too, so the server must be set up again before it can
    // accept.
    fail("ZQSocket::accept()", "ZQSocket::accept", true);
  }
  return accepted;
}

int ZQSocket::setReuseAddr() {
  int on = 1;
  if (setsockopt(handle_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    fail("ZQSocket::setReuseAddr()->setsockopt", "ZQSocket::setReuseAddr->setsockopt", true);
    return 0;
  }
  return 1;
}

int ZQSocket::setNoLinger() {
  // Lingering switched on with a time of 0 seconds: close then drops unsent bytes and resets the
  // connection.
  struct linger noLinger = {1, 0};
  if (setsockopt(handle_, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger) != 0) {
    fail("ZQSocket::setNoLinger->setsockopt", "ZQSocket::setNoLinger->setsockopt", true);
    return 0;
  }
  return 1;
}

long ZQSocket::sendAll(const char* bytes, long length) {
  if (length < 0) {
    errno = EINVAL;
    return -1;
  }
  if (address_.socketType() == kDatagram) {
    if (!fillPeer()) return -1;
    return sendto(handle_, bytes, length, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&peer_), sizeof peer_);
  }
  // A stream may take fewer bytes than offered; a frame cut short would
  // corrupt every later one, so the rest is sent or the whole is a failure.
  long sent = 0;
  // The body runs at least once, so a length of 0 still makes one send call. For 10 bytes of which
  // send takes 4, the next round offers 6 from offset 4; "continue" goes to the loop condition,
  // which ends the loop at 10.
  do {
    long n = send(handle_, bytes + sent, length - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n == 0) return 0;
    // An interrupted send is repeated at once, a full socket after waiting for room. The wait
    // limit applies to each wait, not to the whole buffer.
    bool retry = errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && waitWritable(handle_));
    if (!retry) return -1;
  } while (sent < length);
  return sent;
}

int ZQSocket::writeQuietly(const void* bytes, int length) {
  if (bytes == nullptr) return 0;
  long sent = sendAll(static_cast<const char*>(bytes), length);
  // A result of 0 counts as failure here and becomes -1, whereas write() hands the 0 back.
  if (sent < 1) lastError_ = errno;
  return sent < 1 ? -1 : static_cast<int>(sent);
}

int ZQSocket::write(const void* bytes, int length) {
  if (bytes == nullptr) return 0;
  long sent = sendAll(static_cast<const char*>(bytes), length);
  if (sent < 1) fail("ZQSocket::write->send()", "ZQSocket::write->send", false);
  return static_cast<int>(sent);
}

void ZQSocket::aimAt(const char* host, int port, const char* protocol) {
  // A null host leaves the address's present host name in place.
  if (host != nullptr) address_.setHostName(host);
  address_.initAddress();
  address_.setProtocolName(protocol);
  // Only the low 16 bits survive the cast: 70000 becomes 4464. On a little-endian machine 8080
  // (0x1F90) is stored as 0x901F, 36895.
  address_.setPort(htons(static_cast<uint16_t>(port)));
}
